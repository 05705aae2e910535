local function bin(n)
  local b = ""
  repeat
    b = (n % 2 == 1 and "1" or "0") .. b
    n = math.floor(n / 2)
  until n == 0
  return b
end
local function palbin(t)
  local u = ""
  for j = 1, #t do u = string.sub(t, j, j) .. u end
  return u
end
local both, dec = 0, 0
for n = 1, 100000 do
  local s = string.format("%d", n)
  local r = ""
  for i = #s, 1, -1 do r = r .. string.sub(s, i, i) end
  if r == s then
    dec = dec + 1
    if n % 2 == 1 and bin(n) == palbin(bin(n)) then both = both + n end
  end
end
print(string.format("%d %d", dec, both))
