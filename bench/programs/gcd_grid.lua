local function gcd(a, b)
  if b == 0 then return a end
  return gcd(b, a % b)
end
local s = 0
for i = 1, 700 do
  for j = 1, 700 do
    s = s + gcd(i, j)
  end
end
print(string.format("%d", s))
