local function leap(y) return (y % 4 == 0 and y % 100 ~= 0) or y % 400 == 0 end
local mdays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}
local n = 0
local day, mon, year
for r = 1, 24 do
  local dow = 3 -- 1 January 1901 was a Tuesday (Sunday = 1)
  day, mon, year = 1, 1, 1901
  for i = 1, 200000 do
    if day == 13 and dow == 6 then n = n + 1 end
    dow = dow % 7 + 1
    local last = mdays[mon]
    if mon == 2 and leap(year) then last = 29 end
    day = day + 1
    if day > last then
      day = 1
      mon = mon + 1
      if mon > 12 then mon = 1; year = year + 1 end
    end
  end
end
print(string.format("%d %02d.%02d.%04d", n, day, mon, year))
