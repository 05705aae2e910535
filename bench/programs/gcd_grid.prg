* Sum of the greatest common divisors over a grid, by recursion with two parameters
s = 0
FOR i = 1 TO 700
FOR j = 1 TO 700
s = s + GCD(i, j)
ENDFOR
ENDFOR
? s
