* Numbers that read the same both ways, in base ten and base two text
both = 0
dec = 0
FOR n = 1 TO 100000
s = LTRIM(STR(n, 10))
r = ""
FOR i = LEN(s) TO 1 STEP -1
r = r + SUBSTR(s, i, 1)
ENDFOR
IF r <> s
LOOP
ENDIF
dec = dec + 1
IF (MOD(n, 2) = 1) AND (BINTEXT(n) = PALBIN(BINTEXT(n)))
both = both + n
ENDIF
ENDFOR
? dec, both
