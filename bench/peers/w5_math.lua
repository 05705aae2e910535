local sin, cos, sqrt = math.sin, math.cos, math.sqrt
local s = 0
for i = 1, 2000000 do
  s = s + sin(i) * cos(i) + sqrt(i)
end
print(string.format("%d", math.floor(s)))
