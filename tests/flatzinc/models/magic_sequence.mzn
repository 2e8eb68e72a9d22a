% Magic sequence of length 7: s[i] counts the occurrences of i - 1.
int: n = 7;
array[0..n-1] of var 0..n-1: s;
constraint forall(i in 0..n-1)(s[i] = sum(j in 0..n-1)(bool2int(s[j] = i)));
constraint sum(s) = n;
solve satisfy;
output [show(s)];
