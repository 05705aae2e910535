local function sqr(v) return v * v end
local function dist2(x1, y1, x2, y2) return sqr(x2 - x1) + sqr(y2 - y1) end
local seed, best, bi, bj = 12345, 1000000000, 0, 0
for i = 1, 1500 do
  seed = (seed * 1103 + 12345) % 65536
  local xi = seed % 1000
  seed = (seed * 1103 + 12345) % 65536
  local yi = seed % 1000
  local s2 = seed
  for j = i + 1, 1500 do
    s2 = (s2 * 1103 + 12345) % 65536
    local xj = s2 % 1000
    s2 = (s2 * 1103 + 12345) % 65536
    local yj = s2 % 1000
    local d = dist2(xi, yi, xj, yj)
    if d < best and d > 0 then best = d; bi = i; bj = j end
  end
end
print(string.format("%d %d %d", best, bi, bj))
