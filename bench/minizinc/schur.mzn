% Schur numbers: 1..n in k boxes, no box holding x, y and x + y.
int: n;
int: k;
array[1..n] of var 1..k: box;
constraint forall(x in 1..n, y in x..n where x + y <= n)(
    box[x] != box[y] \/ box[y] != box[x + y]);
constraint box[1] = 1;
solve satisfy;
