* Binary digits by repeated division, built as text; ones counted with OCCURS
ones = 0
longest = ""
FOR n = 1 TO 60000
b = ""
m = n
DO WHILE m > 0
b = IIF(MOD(m, 2) = 1, "1", "0") + b
m = INT(m / 2)
ENDDO
ones = ones + OCCURS("1", b)
IF LEN(b) > LEN(longest)
longest = b
ENDIF
ENDFOR
? ones, longest
