% Langford's problem L(2,4): each k in 1..4 twice, k numbers apart.
include "all_different.mzn";
int: n = 4;
array[1..2*n] of var 1..2*n: position;
constraint all_different(position);
constraint forall(k in 1..n)(position[k + n] = position[k] + k + 1);
solve satisfy;
output [show(position)];
