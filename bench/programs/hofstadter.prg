* Hofstadter's female and male sequences: mutual recursion
s = 0
FOR r = 1 TO 15
FOR i = 0 TO 40
s = s + HOFF(i) + HOFM(i)
ENDFOR
ENDFOR
? s
? HOFF(41), HOFM(41)
