* Pi from the Leibniz and Nilakantha series
s = 0
sign = 1
FOR k = 0 TO 5000000
s = s + sign / ((2 * k) + 1)
sign = -sign
ENDFOR
? STR(4 * s, 12, 8)
p = 3
sign = 1
FOR k = 1 TO 200000
n = 2 * k
p = p + (sign * 4) / (n * (n + 1) * (n + 2))
sign = -sign
ENDFOR
? STR(p, 16, 12)
