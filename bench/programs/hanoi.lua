local function hanoi(n, from, upto, via)
  if n == 0 then return 0 end
  return hanoi(n - 1, from, via, upto) + 1 + hanoi(n - 1, via, upto, from)
end
local t = 0
for n = 1, 19 do
  t = t + hanoi(n, 1, 3, 2)
end
print(string.format("%d", t))
