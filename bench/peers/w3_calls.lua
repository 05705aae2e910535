local function twice(n)
  return n * 2
end
local s = 0
for i = 1, 2000000 do
  s = s + twice(i)
end
print(string.format("%d", s))
