-- Rounds half away from zero to d decimals, on the 15 significant digits a double holds for
-- sure, in decimal: the shown digits decide, not the binary value
local function round(x, d)
  local t = string.format("%.15g", math.abs(x))
  local int, frac = t:match("^(%d+)%.?(%d*)$")
  if not int then return x end -- tiny: written with an exponent
  if #frac <= d then return tonumber(t) * (x < 0 and -1 or 1) end
  local whole = tonumber(int .. frac:sub(1, d))
  if frac:byte(d + 1) >= 53 then whole = whole + 1 end -- "5"
  local y = whole / 10 ^ d
  if x < 0 then return -y end
  return y
end
local paid, last = 0, ""
for r = 1, 150 do
  local rate = r / 1200
  for years = 1, 30, 5 do
    local n = years * 12
    local pay = round(1000 * 100 * rate / (1 - (1 + rate) ^ -n), 2)
    local bal = 100000
    for m = 1, n do
      local interest = round(bal * rate, 2)
      bal = bal + interest - pay
      paid = paid + interest
    end
    last = string.format("%4d%3d%10.2f%12.2f", r, years, pay, bal)
  end
end
print(last)
print(string.format("%16.2f", paid))
