* A small stack calculator: one operation code per step, dispatched with DO CASE
acc = 1
ops = "+-*/^%"
cnt = 0
FOR i = 1 TO 1000000
op = SUBSTR(ops, MOD(i, 6) + 1, 1)
v = MOD(i, 9) + 1
DO CASE
CASE op = "+"
acc = acc + v
CASE op = "-"
acc = acc - v
CASE op = "*"
acc = acc * v
CASE op = "/"
acc = INT(acc / v)
CASE op = "^"
acc = MOD(acc, 1000)
OTHERWISE
acc = acc + 1
cnt = cnt + 1
ENDCASE
ENDFOR
? acc, cnt
