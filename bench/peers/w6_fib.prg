? FIB(25)
