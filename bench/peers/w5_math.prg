s = 0
FOR i = 1 TO 2000000
s = s + SIN(i)*COS(i) + SQRT(i)
ENDFOR
? INT(s)
