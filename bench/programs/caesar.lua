local msg = "Attack at dawn, hold the bridge until noon"
local ok, sum, enc = 0, 0, ""
for k = 1, 2500 do
  enc = ""
  for i = 1, #msg do
    local c = string.sub(msg, i, i)
    if c:match("%a") then
      local base = c:match("%u") and 65 or 97
      c = string.char(base + (string.byte(c) - base + k) % 26)
    end
    enc = enc .. c
  end
  local dec = ""
  for i = 1, #enc do
    local c = string.sub(enc, i, i)
    if c:match("%a") then
      local base = c:match("%u") and 65 or 97
      c = string.char(base + (string.byte(c) - base + 26 - k % 26) % 26)
    end
    dec = dec .. c
  end
  if dec == msg then ok = ok + 1 end
  sum = sum + string.byte(enc)
end
print(enc)
print(string.format("%d %d", ok, sum))
