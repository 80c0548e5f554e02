local N = 200000
local values = {}
local seed = 12345
for i = 1, N do
  seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
  if seed >= 0x80000000 then seed = seed - 0x100000000 end
  seed = seed & 2147483647
  values[i] = seed % 1000000
end
local function compare(a, b)
  return a - b < 0
end
table.sort(values, compare)
local check = 0
for i = 1, N, 1000 do
  check = (check * 31 + values[i]) % 1000003
end
print(values[1] .. " " .. values[N] .. " " .. check)
