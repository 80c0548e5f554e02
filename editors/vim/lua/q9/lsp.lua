-- Neovim (0.7 and later): starts the kit's language server q9ls for every Q9 macro buffer.
--
--   require('q9.lsp').setup()                 -- in init.lua
--   require('q9.lsp').setup({ cmd = { '/usr/lib/q9kit/q9ls' } })
--
-- One q9ls runs per project root (the folder with the macro's .c files),
-- started on the first macro buffer of that folder and attached to the others.
local M = {}

local function root_of(path)
  return vim.fn.fnamemodify(path, ':p:h')
end

function M.setup(opts)
  opts = opts or {}
  local cmd = opts.cmd or { 'q9ls' }
  local clients = {}
  local group = vim.api.nvim_create_augroup('q9_lsp', { clear = true })
  vim.api.nvim_create_autocmd('FileType', {
    group = group,
    pattern = 'q9',
    callback = function(args)
      if vim.fn.executable(cmd[1]) ~= 1 then
        return
      end
      local root = root_of(vim.api.nvim_buf_get_name(args.buf))
      local id = clients[root]
      if id == nil or vim.lsp.get_client_by_id(id) == nil then
        id = vim.lsp.start_client({
          name = 'q9ls',
          cmd = cmd,
          root_dir = root,
          on_attach = opts.on_attach,
          capabilities = opts.capabilities,
        })
        clients[root] = id
      end
      if id then
        vim.lsp.buf_attach_client(args.buf, id)
      end
    end,
  })
end

return M
