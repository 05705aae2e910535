* A text report: columns with PADR, PADL, STR and TRANSFORM, totals per region
total = 0
width = 0
line = ""
FOR r = 1 TO 1000
FOR i = 1 TO 60
region = SUBSTR("NorthSouthEast West ", (MOD(i, 4) * 5) + 1, 5)
qty = MOD(i * 13, 97) + 1
price = (MOD(i * 7, 50) + 1) * 12.25
amount = qty * price
line = PADR(RTRIM(region), 6) + PADL(LTRIM(STR(i, 4)), 4) + STR(qty, 6) + STR(price, 9, 2)
line = line + PADL(TRANSFORM(amount, "999,999.99"), 12)
width = width + LEN(line)
total = total + amount
ENDFOR
ENDFOR
? line
? PADL(TRANSFORM(total, "999,999,999.99"), 14), width
