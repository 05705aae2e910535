local steps, worst = 0, 0
for n = 1, 100000 do
  local x, y = n, 0
  while true do
    y = (x + n / x) / 2
    steps = steps + 1
    if math.abs(y - x) < 0.000000001 then break end
    x = y
  end
  local e = math.abs(y - math.sqrt(n))
  if e > worst then worst = e end
end
print(string.format("%d %s", steps, worst < 0.0000001 and "True" or "False"))
