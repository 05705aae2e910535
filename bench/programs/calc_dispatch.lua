local acc, cnt = 1, 0
local ops = "+-*/^%"
for i = 1, 1000000 do
  local k = i % 6 + 1
  local op = string.sub(ops, k, k)
  local v = i % 9 + 1
  if op == "+" then acc = acc + v
  elseif op == "-" then acc = acc - v
  elseif op == "*" then acc = acc * v
  elseif op == "/" then local q = acc / v; acc = q >= 0 and math.floor(q) or math.ceil(q)
  elseif op == "^" then acc = math.fmod(acc, 1000)
  else acc = acc + 1; cnt = cnt + 1 end
end
print(string.format("%d %d", acc, cnt))
