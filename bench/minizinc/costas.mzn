% Costas array of order n: a permutation whose displacement vectors are all distinct.
include "all_different.mzn";
int: n;
array[1..n] of var 1..n: q;
constraint all_different(q);
constraint forall(d in 1..n-1)(all_different([q[i + d] - q[i] | i in 1..n-d]));
solve satisfy;
