* Doubles a number
PROCEDURE Twice
PARAMETERS n
RETURN n*2

* The n-th Fibonacci number, computed recursively
PROCEDURE Fib
PARAMETERS n
IF n < 2
RETURN n
ENDIF
RETURN FIB(n-1) + FIB(n-2)
