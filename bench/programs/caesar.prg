* Caesar cipher with CHR and ASC: encode, decode and compare
msg = "Attack at dawn, hold the bridge until noon"
ok = 0
sum = 0
FOR k = 1 TO 2500
enc = ""
FOR i = 1 TO LEN(msg)
c = SUBSTR(msg, i, 1)
IF ISALPHA(c)
base = IIF(ISUPPER(c), 65, 97)
c = CHR(base + MOD(ASC(c) - base + k, 26))
ENDIF
enc = enc + c
ENDFOR
dec = ""
FOR i = 1 TO LEN(enc)
c = SUBSTR(enc, i, 1)
IF ISALPHA(c)
base = IIF(ISUPPER(c), 65, 97)
c = CHR(base + MOD(ASC(c) - base + 26 - MOD(k, 26), 26))
ENDIF
dec = dec + c
ENDFOR
IF dec = msg
ok = ok + 1
ENDIF
sum = sum + ASC(enc)
ENDFOR
? enc
? ok, sum
