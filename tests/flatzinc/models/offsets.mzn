% The least cost with negative coefficients and a reified choice.
var -5..5: a;
var -5..5: b;
var bool: c;
constraint a + b >= 2;
constraint c <-> a > b;
constraint a - 2 * b >= -6;
solve minimize 3 * a - 2 * b + 4 * bool2int(c);
output ["cost=\(3 * a - 2 * b + 4 * bool2int(c))"];
