% Booleans, implications and a product.
var 1..10: x;
var 1..10: y;
var bool: b;
constraint x + 2 * y <= 14;
constraint b -> x > 3;
constraint (not b) \/ y < 3;
constraint x * y >= 12;
solve satisfy;
output ["\(x) \(y) \(b)"];
