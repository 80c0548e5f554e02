-- Neovim's built-in client on q9ls: one line per check into $Q9_OUT.
local out = {}
local function add(s) table.insert(out, s) end
local ok, err = pcall(function()
  vim.o.fileencodings = 'ucs-bom,utf-8,cp932'
  local fixture = os.getenv('Q9_FIXTURE')
  vim.cmd('edit ' .. vim.fn.fnameescape(fixture))
  local buf = vim.api.nvim_get_current_buf()
  add('file encoding: ' .. vim.bo[buf].fileencoding)
  local id = vim.lsp.start_client({ name = 'q9ls', cmd = { os.getenv('Q9LS') },
                                    root_dir = vim.fn.fnamemodify(fixture, ':h') })
  vim.lsp.buf_attach_client(buf, id)
  vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20)
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    local lsp = d.user_data and d.user_data.lsp or {}
    local sev = d.severity == vim.diagnostic.severity.ERROR and 'error' or 'other'
    -- col is the byte column in the buffer's UTF-8 text.
    add(string.format('diagnostic %d:%d-%d %s %s %s', d.lnum, d.col, d.end_col, sev, lsp.code or d.code or '', d.message))
  end
  local uri = vim.uri_from_bufnr(buf)
  local function ask(method, line, ch)
    local res = vim.lsp.buf_request_sync(buf, method, { textDocument = { uri = uri },
                                                       position = { line = line, character = ch } }, 5000)
    return res and res[id] and res[id].result
  end
  -- Hover and definition on the q9CreateItem call.
  local h = ask('textDocument/hover', 7, 6)
  local text = h and h.contents and h.contents.value or ''
  add('hover: ' .. (text:match('```c\n([^\n]*)') or '') .. ' / ' .. (text:match('(system function %d+)') or ''))
  local def = ask('textDocument/definition', 7, 6)
  if def and def[1] then def = def[1] end
  if def and def.uri then
    local path = vim.uri_to_fname(def.uri)
    local line = vim.fn.readfile(path)[def.range.start.line + 1] or ''
    add('definition: ' .. vim.fn.fnamemodify(path, ':h:t') .. '/' .. vim.fn.fnamemodify(path, ':t') ..
        ' declares it: ' .. tostring(line:find('q9CreateItem(', 1, true) ~= nil))
  else
    add('definition: none')
  end
  -- Typing q9Cre on a new line, then completing it.
  vim.api.nvim_buf_set_lines(buf, 8, 8, false, { '    q9Cre' })
  local result = ask('textDocument/completion', 8, 9)
  local items = vim.lsp.util.text_document_completion_list_to_complete_items(result or {}, 'q9Cre')
  for _, it in ipairs(items) do
    add('completion: ' .. it.word .. ' ' .. (it.menu or ''))
  end
  -- The edit reached the server: the unfinished call is a syntax error
  -- where the parser meets the next statement.
  local function after_edit()
    for _, d in ipairs(vim.diagnostic.get(buf)) do
      if d.lnum >= 8 then return d end
    end
  end
  vim.wait(5000, function() return after_edit() ~= nil end, 20)
  local d = after_edit()
  add('after the edit: ' .. (d and string.format('%d %s', d.lnum, d.user_data.lsp.code or '') or 'nothing'))
end)
if not ok then add('error: ' .. tostring(err)) end
vim.fn.writefile(out, os.getenv('Q9_OUT'))
vim.lsp.stop_client(vim.lsp.get_active_clients())
vim.wait(3000, function() return #vim.lsp.get_active_clients() == 0 end, 20)
vim.cmd('qall!')
