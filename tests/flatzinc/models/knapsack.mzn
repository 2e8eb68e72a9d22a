% A small knapsack: the best value within the weight.
array[1..5] of int: weight = [3, 4, 5, 8, 9];
array[1..5] of int: value = [4, 5, 7, 10, 13];
array[1..5] of var 0..2: take;
var int: total = sum(i in 1..5)(value[i] * take[i]);
constraint sum(i in 1..5)(weight[i] * take[i]) <= 20;
solve maximize total;
output ["total=\(total)"];
