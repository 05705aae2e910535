local function leap(y) return (y % 4 == 0 and y % 100 ~= 0) or y % 400 == 0 end
local function mondays(y, m)
  if m == 2 then
    if leap(y) then return 29 end
    return 28
  elseif m == 4 or m == 6 or m == 9 or m == 11 then
    return 30
  end
  return 31
end
-- Day number of a calendar date (days since 1 March of year 0)
local function daynum(y, m, d)
  if m <= 2 then y = y - 1; m = m + 12 end
  local leapdays = math.floor(y / 4) - math.floor(y / 100) + math.floor(y / 400)
  return 365 * y + leapdays + math.floor((153 * (m - 3) + 2) / 5) + d - 1
end
local names = {"January", "February", "March", "April", "May", "June", "July",
  "August", "September", "October", "November", "December"}
local t, bad = 0, 0
local y1, m1
for r = 1, 200 do
  for y = 1901, 2300 do
    local d = daynum(y, 1, 1)
    y1, m1 = y, 1
    for m = 1, 12 do
      m1 = m1 + 1
      if m1 > 12 then m1 = 1; y1 = y1 + 1 end
      local e = daynum(y1, m1, 1)
      local k = e - d
      t = t + k
      if k ~= mondays(y, m) then bad = bad + 1 end
      d = e
    end
  end
end
print(string.format("%d %d 01.%02d.%04d %s", t, bad, m1, y1, names[m1]))
