* Days per month over four centuries, with GOMONTH and a DO CASE procedure
t = 0
bad = 0
FOR r = 1 TO 200
FOR y = 1901 TO 2300
d = CTOD("01.01." + STR(y, 4))
FOR m = 1 TO 12
e = GOMONTH(d, 1)
k = e - d
t = t + k
IF k <> MONDAYS(y, m)
bad = bad + 1
ENDIF
d = e
ENDFOR
ENDFOR
ENDFOR
? t, bad, DTOC(d), CMONTH(d)
