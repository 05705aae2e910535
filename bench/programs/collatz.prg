* Longest Collatz chain below a bound: a procedure that calls a procedure per step
best = 0
bestn = 0
FOR n = 1 TO 30000
c = COLLATZ(n)
IF c > best
best = c
bestn = n
ENDIF
ENDFOR
? bestn, best
