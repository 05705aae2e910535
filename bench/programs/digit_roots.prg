* Digital roots through two procedures, tallied with DO CASE
a = 0
b = 0
c = 0
FOR n = 1 TO 300000
r = DIGROOT(n * 7)
DO CASE
CASE r < 4
a = a + 1
CASE r < 7
b = b + 1
OTHERWISE
c = c + r
ENDCASE
ENDFOR
? a, b, c
