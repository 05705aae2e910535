local function cnext(n)
  if n % 2 == 0 then return math.floor(n / 2) end
  return 3 * n + 1
end
local function collatz(n)
  local c = 1
  while n ~= 1 do
    n = cnext(n)
    c = c + 1
  end
  return c
end
local best, bestn = 0, 0
for n = 1, 30000 do
  local c = collatz(n)
  if c > best then best = c; bestn = n end
end
print(string.format("%d %d", bestn, best))
