-- Groups the digits of a whole part by thousands
local function money(x)
  local s = string.format("%.2f", x)
  local int, frac = s:match("^(%d+)(%.%d+)$")
  int = int:reverse():gsub("(%d%d%d)", "%1,"):reverse()
  if int:sub(1, 1) == "," then int = int:sub(2) end
  return int .. frac
end
local function padl(s, n) return string.rep(" ", n - #s) .. s end
local function padr(s, n) return s .. string.rep(" ", n - #s) end
local total, width, line = 0, 0, ""
for r = 1, 1000 do
  for i = 1, 60 do
    local k = (i % 4) * 5 + 1
    local region = string.sub("NorthSouthEast West ", k, k + 4)
    local qty = (i * 13) % 97 + 1
    local price = ((i * 7) % 50 + 1) * 12.25
    local amount = qty * price
    line = padr((region:gsub("%s+$", "")), 6) .. padl(string.format("%d", i), 4) ..
      string.format("%6d%9.2f", qty, price) .. padl(money(amount), 12)
    width = width + #line
    total = total + amount
  end
end
print(line)
print(padl(money(total), 14) .. " " .. string.format("%d", width))
