local total, digits = 0, 0
for i = 0, 300000 - 1 do
  local buf = string.format("item-%d:%s", i, "abc")
  local n = #buf
  total = total + n
  for k = 1, n do
    local c = string.byte(buf, k)
    if c >= 48 and c <= 57 then
      digits = digits + 1
    end
  end
end
print(total .. " " .. digits)
