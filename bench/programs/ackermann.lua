local function ack(m, n)
  if m == 0 then return n + 1 end
  if n == 0 then return ack(m - 1, 1) end
  return ack(m - 1, ack(m, n - 1))
end
for r = 1, 20 do
  for n = 1, 6 do
    if r == 20 then
      print(string.format("%2d%6d%6d", n, ack(2, n), ack(3, n)))
    else
      local a = ack(3, n)
    end
  end
end
