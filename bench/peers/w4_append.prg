s = ""
FOR i = 1 TO 200000
s = s + STR(i,6)
ENDFOR
? LEN(s)
