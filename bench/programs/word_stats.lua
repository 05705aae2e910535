local text = "The quick brown Fox jumps over the lazy Dog while Seven Wise men watch. "
local words, vowels, caps = 0, 0, 0
for r = 1, 6000 do
  local inword = false
  for i = 1, #text do
    local c = string.sub(text, i, i)
    if c == " " then
      inword = false
    else
      if not inword then
        words = words + 1
        inword = true
      end
      if c:match("%u") then caps = caps + 1 end
      if string.find("aeiou", c:lower(), 1, true) then vowels = vowels + 1 end
    end
  end
end
print(string.format("%d %d %d", words, vowels, caps))
