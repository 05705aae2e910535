local function rdigit(d, one, five, ten)
  if d == 9 then return one .. ten
  elseif d >= 5 then return five .. string.rep(one, d - 5)
  elseif d == 4 then return one .. five
  end
  return string.rep(one, d)
end
local function roman(n)
  local r = ""
  r = r .. rdigit(math.floor(n / 1000), "M", "?", "?")
  r = r .. rdigit(math.floor(n / 100) % 10, "C", "D", "M")
  r = r .. rdigit(math.floor(n / 10) % 10, "X", "L", "C")
  r = r .. rdigit(n % 10, "I", "V", "X")
  return r
end
local t = 0
for r = 1, 40 do
  for n = 1, 3999 do
    t = t + #roman(n)
  end
end
print(string.format("%d", t))
print(roman(1994) .. " " .. roman(3888) .. " " .. roman(2024))
