% Langford's problem L(2,n): each k in 1..n twice, k numbers apart.
include "all_different.mzn";
int: n;
array[1..2*n] of var 1..2*n: position;
constraint all_different(position);
constraint forall(k in 1..n)(position[k + n] = position[k] + k + 1);
constraint position[1] < position[n + 1];
solve satisfy;
