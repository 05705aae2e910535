* Primes by trial division: nested loops with EXIT
count = 0
last = 0
FOR n = 2 TO 150000
isprime = .T.
d = 2
DO WHILE (d * d) <= n
IF MOD(n, d) = 0
isprime = .F.
EXIT
ENDIF
d = d + 1
ENDDO
IF isprime
count = count + 1
last = n
ENDIF
ENDFOR
? count, last
