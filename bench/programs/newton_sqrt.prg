* Square roots by Newton's method, counting the steps, checked against SQRT
steps = 0
worst = 0
FOR n = 1 TO 100000
x = n
DO WHILE .T.
y = (x + (n / x)) / 2
steps = steps + 1
IF ABS(y - x) < 0.000000001
EXIT
ENDIF
x = y
ENDDO
e = ABS(y - SQRT(n))
IF e > worst
worst = e
ENDIF
ENDFOR
? steps, worst < 0.0000001
