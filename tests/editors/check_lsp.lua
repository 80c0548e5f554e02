-- Neovim: the q9.lsp snippet starts one q9ls for the macro buffers of a folder and none for plain C.
-- $Q9_WORK holds macro.c, thumb.c and plain.c; $Q9_OUT gets one line per check.
local out = {}
local function add(s) table.insert(out, s) end
local ok, err = pcall(function()
  vim.cmd('cd ' .. vim.fn.fnameescape(os.getenv('Q9_WORK')))
  require('q9.lsp').setup({ cmd = { os.getenv('Q9_FAKE') } })
  vim.cmd('edit macro.c')
  local macro = vim.api.nvim_get_current_buf()
  vim.cmd('edit thumb.c')
  local thumb = vim.api.nvim_get_current_buf()
  vim.cmd('edit plain.c')
  local plain = vim.api.nvim_get_current_buf()
  local function clients(buf)
    local names = {}
    for _, c in pairs(vim.lsp.buf_get_clients(buf)) do table.insert(names, c.name) end
    return table.concat(names, ',')
  end
  vim.wait(5000, function() return clients(macro) ~= '' and clients(thumb) ~= '' end, 20)
  add('macro.c: ' .. clients(macro))
  add('thumb.c: ' .. clients(thumb))
  add('plain.c: ' .. clients(plain))
  add('clients: ' .. #vim.lsp.get_active_clients())
  local ids = vim.tbl_keys(vim.lsp.buf_get_clients(macro))
  add('one server for the folder: ' .. tostring(ids[1] ~= nil and vim.lsp.buf_get_clients(thumb)[ids[1]] ~= nil))
end)
if not ok then add('error: ' .. tostring(err)) end
vim.fn.writefile(out, os.getenv('Q9_OUT'))
vim.lsp.stop_client(vim.lsp.get_active_clients())
vim.wait(2000, function() return #vim.lsp.get_active_clients() == 0 end, 20)
vim.cmd('qall!')
