* Ackermann's function for small arguments, a few rounds
FOR r = 1 TO 20
FOR n = 1 TO 6
IF r = 20
? STR(n, 2) + STR(ACK(2, n), 6) + STR(ACK(3, n), 6)
ELSE
a = ACK(3, n)
ENDIF
ENDFOR
ENDFOR
