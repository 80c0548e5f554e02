local N = 2000000
local composite = {}
local count
for round = 1, 3 do
  for i = 0, N - 1 do
    composite[i] = false
  end
  count = 0
  for i = 2, N - 1 do
    if not composite[i] then
      count = count + 1
      for j = i + i, N - 1, i do
        composite[j] = true
      end
    end
  end
end
print(count)
