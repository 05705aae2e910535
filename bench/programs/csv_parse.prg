* Builds a comma-separated line of numbers, then parses it back with AT and SUBSTR
s = 0
FOR r = 1 TO 1000
line = ""
FOR i = 1 TO 300
line = line + LTRIM(STR(MOD(i * 37, 1000), 4)) + ","
ENDFOR
rest = line
DO WHILE LEN(rest) > 0
p = AT(",", rest)
s = s + VAL(LEFT(rest, p - 1))
rest = SUBSTR(rest, p + 1)
ENDDO
ENDFOR
? s, LEN(line)
