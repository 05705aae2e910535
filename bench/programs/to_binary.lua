local ones, longest = 0, ""
for n = 1, 60000 do
  local b, m = "", n
  while m > 0 do
    b = (m % 2 == 1 and "1" or "0") .. b
    m = math.floor(m / 2)
  end
  local _, k = b:gsub("1", "")
  ones = ones + k
  if #b > #longest then longest = b end
end
print(string.format("%d %s", ones, longest))
