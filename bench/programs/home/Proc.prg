* Procedures used by the programs of bench/programs

* Greatest common divisor, recursively (Euclid)
PROCEDURE Gcd
PARAMETERS a, b
IF b = 0
RETURN a
ENDIF
RETURN GCD(b, MOD(a, b))

* Binomial coefficient from Pascal's rule
PROCEDURE Binom
PARAMETERS n, k
IF (k = 0) OR (k = n)
RETURN 1
ENDIF
RETURN BINOM(n - 1, k - 1) + BINOM(n - 1, k)

* Hofstadter's female and male sequences, each defined by the other
PROCEDURE HofF
PARAMETERS n
IF n = 0
RETURN 1
ENDIF
RETURN n - HOFM(HOFF(n - 1))

PROCEDURE HofM
PARAMETERS n
IF n = 0
RETURN 0
ENDIF
RETURN n - HOFF(HOFM(n - 1))

* Moves needed to carry n discs from one peg to another
PROCEDURE Hanoi
PARAMETERS n, from, upto, via
IF n = 0
RETURN 0
ENDIF
RETURN HANOI(n - 1, from, via, upto) + 1 + HANOI(n - 1, via, upto, from)

* Ackermann's function
PROCEDURE Ack
PARAMETERS m, n
IF m = 0
RETURN n + 1
ENDIF
IF n = 0
RETURN ACK(m - 1, 1)
ENDIF
RETURN ACK(m - 1, ACK(m, n - 1))

* Sum of the digits of a whole number
PROCEDURE DigSum
PARAMETERS n
t = 0
DO WHILE n > 0
t = t + MOD(n, 10)
n = INT(n / 10)
ENDDO
RETURN t

* Digital root: digit sums until one digit is left
PROCEDURE DigRoot
PARAMETERS n
DO WHILE n > 9
n = DIGSUM(n)
ENDDO
RETURN n

* Length of the Collatz chain from n
PROCEDURE Collatz
PARAMETERS n
c = 1
DO WHILE n <> 1
n = CNEXT(n)
c = c + 1
ENDDO
RETURN c

PROCEDURE CNext
PARAMETERS n
IF MOD(n, 2) = 0
RETURN n / 2
ENDIF
RETURN 3 * n + 1

* Square of the distance between two points
PROCEDURE Dist2
PARAMETERS x1, y1, x2, y2
RETURN SQR(x2 - x1) + SQR(y2 - y1)

PROCEDURE Sqr
PARAMETERS v
RETURN v * v

* Number of days in a month
PROCEDURE MonDays
PARAMETERS y, m
DO CASE
CASE m = 2
IF ISLEAPYEAR(y)
RETURN 29
ENDIF
RETURN 28
CASE (m = 4) OR (m = 6) OR (m = 9) OR (m = 11)
RETURN 30
OTHERWISE
RETURN 31
ENDCASE

* Roman numeral of n
PROCEDURE Roman
PARAMETERS n
r = ""
r = r + RDIGIT(INT(n / 1000), "M", "?", "?")
r = r + RDIGIT(MOD(INT(n / 100), 10), "C", "D", "M")
r = r + RDIGIT(MOD(INT(n / 10), 10), "X", "L", "C")
r = r + RDIGIT(MOD(n, 10), "I", "V", "X")
RETURN r

PROCEDURE RDigit
PARAMETERS d, one, five, ten
DO CASE
CASE d = 9
RETURN one + ten
CASE d >= 5
RETURN five + REPLICATE(one, d - 5)
CASE d = 4
RETURN one + five
OTHERWISE
RETURN REPLICATE(one, d)
ENDCASE

* A text reversed
PROCEDURE PalBin
PARAMETERS t
u = ""
FOR j = 1 TO LEN(t)
u = SUBSTR(t, j, 1) + u
ENDFOR
RETURN u

* Binary digits of a whole number
PROCEDURE BinText
PARAMETERS n
b = ""
DO WHILE n > 0
b = IIF(MOD(n, 2) = 1, "1", "0") + b
n = INT(n / 2)
ENDDO
RETURN b
