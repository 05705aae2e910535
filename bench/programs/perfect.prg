* Perfect and abundant numbers: divisor sums in nested loops, odd divisors skipped with LOOP
perfect = ""
abundant = 0
FOR n = 2 TO 60000
s = 1
FOR d = 2 TO INT(SQRT(n))
IF MOD(n, d) <> 0
LOOP
ENDIF
s = s + d
IF (d * d) <> n
s = s + INT(n / d)
ENDIF
ENDFOR
IF s = n
perfect = perfect + LTRIM(STR(n, 6)) + " "
ENDIF
IF s > n
abundant = abundant + 1
ENDIF
ENDFOR
? perfect
? abundant
