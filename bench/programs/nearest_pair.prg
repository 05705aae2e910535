* The closest pair of points of a pseudo-random cloud: a four-parameter procedure calling another
seed = 12345
best = 1000000000
bi = 0
bj = 0
FOR i = 1 TO 1500
seed = MOD((seed * 1103) + 12345, 65536)
xi = MOD(seed, 1000)
seed = MOD((seed * 1103) + 12345, 65536)
yi = MOD(seed, 1000)
s2 = seed
FOR j = i + 1 TO 1500
s2 = MOD((s2 * 1103) + 12345, 65536)
xj = MOD(s2, 1000)
s2 = MOD((s2 * 1103) + 12345, 65536)
yj = MOD(s2, 1000)
d = DIST2(xi, yi, xj, yj)
IF (d < best) AND (d > 0)
best = d
bi = i
bj = j
ENDIF
ENDFOR
ENDFOR
? best, bi, bj
