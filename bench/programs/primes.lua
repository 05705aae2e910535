local count, last = 0, 0
for n = 2, 150000 do
  local isprime = true
  local d = 2
  while d * d <= n do
    if n % d == 0 then isprime = false; break end
    d = d + 1
  end
  if isprime then count = count + 1; last = n end
end
print(string.format("%d %d", count, last))
