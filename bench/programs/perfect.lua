local perfect, abundant = "", 0
for n = 2, 60000 do
  local s = 1
  for d = 2, math.floor(math.sqrt(n)) do
    if n % d == 0 then
      s = s + d
      if d * d ~= n then s = s + math.floor(n / d) end
    end
  end
  if s == n then perfect = perfect .. string.format("%d", n) .. " " end
  if s > n then abundant = abundant + 1 end
end
print(perfect)
print(string.format("%d", abundant))
