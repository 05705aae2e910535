local function digsum(n)
  local t = 0
  while n > 0 do
    t = t + n % 10
    n = math.floor(n / 10)
  end
  return t
end
local function digroot(n)
  while n > 9 do n = digsum(n) end
  return n
end
local a, b, c = 0, 0, 0
for n = 1, 300000 do
  local r = digroot(n * 7)
  if r < 4 then a = a + 1
  elseif r < 7 then b = b + 1
  else c = c + r end
end
print(string.format("%d %d %d", a, b, c))
