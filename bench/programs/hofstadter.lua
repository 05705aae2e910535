local hofm
local function hoff(n)
  if n == 0 then return 1 end
  return n - hofm(hoff(n - 1))
end
hofm = function(n)
  if n == 0 then return 0 end
  return n - hoff(hofm(n - 1))
end
local s = 0
for r = 1, 15 do
  for i = 0, 40 do
    s = s + hoff(i) + hofm(i)
  end
end
print(string.format("%d", s))
print(string.format("%d %d", hoff(41), hofm(41)))
