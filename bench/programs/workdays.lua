local function leap(y) return (y % 4 == 0 and y % 100 ~= 0) or y % 400 == 0 end
local function mondays(y, m)
  if m == 2 then return leap(y) and 29 or 28 end
  if m == 4 or m == 6 or m == 9 or m == 11 then return 30 end
  return 31
end
-- Day of the week, Sunday = 1 (Zeller's congruence)
local function dow(y, m, d)
  if m < 3 then m = m + 12; y = y - 1 end
  local leapdays = math.floor(y / 4) - math.floor(y / 100) + math.floor(y / 400)
  local h = (d + math.floor((13 * (m + 1)) / 5) + y + leapdays) % 7
  return (h + 6) % 7 + 1
end
local names = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}
local t, fri, lastday = 0, 0, ""
for r = 1, 20 do
  for y = 2000, 2099 do
    for m = 1, 12 do
      local n = mondays(y, m)
      local w = 0
      for d = 1, n do
        local k = dow(y, m, d)
        if k > 1 and k < 7 then w = w + 1 end
      end
      local e = n
      while dow(y, m, e) == 1 or dow(y, m, e) == 7 do e = e - 1 end
      if dow(y, m, e) == 6 then fri = fri + 1 end
      t = t + w
      lastday = string.format("%s %02d.%02d.%04d", names[dow(y, m, e)], e, m, y)
    end
  end
end
print(string.format("%d %d %s", t, fri, lastday))
