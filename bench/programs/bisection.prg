* Roots of x^3 - x - c by bisection for many c
t = 0
FOR c = 1 TO 50000
lo = 0
hi = c + 2
FOR i = 1 TO 50
mid = (lo + hi) / 2
f = (mid * mid * mid) - mid - c
IF f > 0
hi = mid
ELSE
lo = mid
ENDIF
ENDFOR
t = t + lo
ENDFOR
? STR(t, 16, 6)
