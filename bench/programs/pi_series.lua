local s, sign = 0, 1
for k = 0, 5000000 do
  s = s + sign / (2 * k + 1)
  sign = -sign
end
print(string.format("%12.8f", 4 * s))
local p = 3
sign = 1
for k = 1, 200000 do
  local n = 2 * k
  p = p + sign * 4 / (n * (n + 1) * (n + 2))
  sign = -sign
end
print(string.format("%16.12f", p))
