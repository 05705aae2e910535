* Friday the 13ths, walking day by day through the calendar
n = 0
FOR r = 1 TO 24
d = CTOD("01.01.1901")
FOR i = 1 TO 200000
IF (DAY(d) = 13) AND (DOW(d) = 6)
n = n + 1
ENDIF
d = d + 1
ENDFOR
ENDFOR
? n, DTOC(d)
