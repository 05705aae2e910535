* Loan schedules: monthly payment, interest rounded to cents, for many rates and terms
paid = 0
last = ""
FOR r = 1 TO 150
rate = r / 1200
FOR years = 1 TO 30 STEP 5
n = years * 12
pay = ROUND((1000 * 100 * rate) / (1 - ((1 + rate) ^ -n)), 2)
bal = 100000
FOR m = 1 TO n
interest = ROUND(bal * rate, 2)
bal = bal + interest - pay
paid = paid + interest
ENDFOR
last = STR(r, 4) + STR(years, 3) + STR(pay, 10, 2) + STR(bal, 12, 2)
ENDFOR
ENDFOR
? last
? STR(paid, 16, 2)
