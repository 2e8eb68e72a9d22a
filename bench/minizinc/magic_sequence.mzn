% Magic sequence: s[i] counts the occurrences of i in s.
int: n;
array[0..n-1] of var 0..n-1: s;
constraint forall(i in 0..n-1)(s[i] = sum(j in 0..n-1)(bool2int(s[j] = i)));
constraint sum(s) = n;
constraint sum(i in 0..n-1)(i * s[i]) = n;
solve satisfy;
