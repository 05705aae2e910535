* Working days per month (Monday to Friday) and the last working day of each month
t = 0
fri = 0
lastday = ""
FOR r = 1 TO 20
FOR y = 2000 TO 2099
FOR m = 1 TO 12
d = CTOD("01." + STRZERO(m, 2) + "." + STR(y, 4))
e = GOMONTH(d, 1) - 1
w = 0
DO WHILE d <= e
IF (DOW(d) > 1) AND (DOW(d) < 7)
w = w + 1
ENDIF
d = d + 1
ENDDO
DO WHILE (DOW(e) = 1) OR (DOW(e) = 7)
e = e - 1
ENDDO
IF DOW(e) = 6
fri = fri + 1
ENDIF
t = t + w
lastday = CDOW(e) + " " + DTOC(e)
ENDFOR
ENDFOR
ENDFOR
? t, fri, lastday
