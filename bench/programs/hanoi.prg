* Towers of Hanoi: recursion with four parameters
t = 0
FOR n = 1 TO 19
t = t + HANOI(n, 1, 3, 2)
ENDFOR
? t
