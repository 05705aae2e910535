i = 0
c = 0
DO WHILE i < 5000000
i = i + 1
IF MOD(i,3) = 0
c = c + 1
ENDIF
ENDDO
? c
