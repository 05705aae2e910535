local t = 0
for c = 1, 50000 do
  local lo, hi = 0, c + 2
  for i = 1, 50 do
    local mid = (lo + hi) / 2
    local f = mid * mid * mid - mid - c
    if f > 0 then hi = mid else lo = mid end
  end
  t = t + lo
end
print(string.format("%16.6f", t))
