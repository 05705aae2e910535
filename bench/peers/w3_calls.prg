s = 0
FOR i = 1 TO 2000000
s = s + TWICE(i)
ENDFOR
? s
