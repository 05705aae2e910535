local function binom(n, k)
  if k == 0 or k == n then return 1 end
  return binom(n - 1, k - 1) + binom(n - 1, k)
end
local s = 0
for k = 0, 20 do
  s = s + binom(20, k)
end
print(string.format("%d", s))
print(string.format("%d", binom(20, 10)))
