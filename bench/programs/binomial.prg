* Binomial coefficients from Pascal's rule, recursively
s = 0
FOR k = 0 TO 20
s = s + BINOM(20, k)
ENDFOR
? s
? BINOM(20, 10)
