local s, line = 0, ""
for r = 1, 1000 do
  line = ""
  for i = 1, 300 do
    line = line .. string.format("%d", (i * 37) % 1000) .. ","
  end
  local rest = line
  while #rest > 0 do
    local p = string.find(rest, ",", 1, true)
    s = s + tonumber(string.sub(rest, 1, p - 1))
    rest = string.sub(rest, p + 1)
  end
end
print(string.format("%d %d", s, #line))
