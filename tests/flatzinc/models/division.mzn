% Truncating division and a difference with negative numbers.
var -7..7: x;
var 1..3: y;
var -7..7: z;
constraint z = x div y;
constraint x - z != 1;
solve satisfy;
output ["\(x) \(y) \(z)"];
