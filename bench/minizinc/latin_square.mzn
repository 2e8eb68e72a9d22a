% Latin square of order n: every row and column a permutation of 1..n.
include "all_different.mzn";
int: n;
array[1..n, 1..n] of var 1..n: cell;
constraint forall(i in 1..n)(all_different([cell[i, j] | j in 1..n]));
constraint forall(j in 1..n)(all_different([cell[i, j] | i in 1..n]));
constraint forall(j in 1..n)(cell[1, j] = j);
solve satisfy;
