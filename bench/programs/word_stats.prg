* Counts words, vowels and capitals of a text, character by character
text = "The quick brown Fox jumps over the lazy Dog while Seven Wise men watch. "
words = 0
vowels = 0
caps = 0
FOR r = 1 TO 6000
inword = .F.
FOR i = 1 TO LEN(text)
c = SUBSTR(text, i, 1)
IF c = " "
inword = .F.
LOOP
ENDIF
IF inword = .F.
words = words + 1
inword = .T.
ENDIF
IF ISUPPER(c)
caps = caps + 1
ENDIF
IF AT(LOWER(c), "aeiou") > 0
vowels = vowels + 1
ENDIF
ENDFOR
ENDFOR
? words, vowels, caps
