* Roman numerals through procedures that call a procedure, with DO CASE
t = 0
FOR r = 1 TO 40
FOR n = 1 TO 3999
t = t + LEN(ROMAN(n))
ENDFOR
ENDFOR
? t
? ROMAN(1994), ROMAN(3888), ROMAN(2024)
