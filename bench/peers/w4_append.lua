local s = ""
for i = 1, 200000 do
  s = s .. string.format("%6d", i)
end
print(#s)
