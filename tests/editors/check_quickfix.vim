" Reads each build log into the quickfix list with the q9 compiler plugin and writes, for every entry, the file and line a jump lands on.
"
" $Q9_LOGS is the folder of make_logs.sh, $Q9_OUT the result file: per log a
" '== name' line, then 'file line kind' for each entry (kind E, W or I) and
" 'invalid: text' for a line the errorformat did not read; then '== make' and
" the list of a :make in cc_errors.c; last, '== makeencoding' and, for each
" environment of a table, the plugin's 'makeencoding' and whether a tool's
" message run in it reads right with it.
set nocompatible hidden nomore
let g:q9_kit_dir = $Q9_KIT
filetype plugin on
let s:out = []
try
  execute 'cd' fnameescape($Q9_LOGS)
  for s:log in ['cpp', 'cpp_ja', 'cc', 'bind', 'run', 'run_ja', 'gnu']
    " q9run names no file: the log is read from the macro's own buffer.
    edit run_error.c
    if &filetype !=# 'q9'
      call add(s:out, 'run_error.c is not of file type q9 but ' . &filetype)
    endif
    execute 'cfile' s:log . '.log'
    call add(s:out, '== ' . s:log)
    let s:list = getqflist()
    for s:i in range(len(s:list))
      let s:e = s:list[s:i]
      if !s:e.valid
        call add(s:out, 'invalid: ' . s:e.text)
        continue
      endif
      execute 'silent cc' (s:i + 1)
      let s:kind = {'e': 'E', 'w': 'W', 'i': 'I'}[tolower(s:e.type)]
      " The jump lands on the entry's line (a file-only entry on line 1).
      if s:e.lnum > 0 && line('.') != s:e.lnum
        call add(s:out, 'jumped to line ' . line('.') . ' instead of ' . s:e.lnum)
      endif
      call add(s:out, printf('%s %d %s', fnamemodify(bufname('%'), ':t'), s:e.lnum, s:kind))
    endfor
  endfor
  " :make in a macro buffer builds it with the three tools; the messages of
  " q9cc, which ends the chain, must reach the list too.
  edit cc_errors.c
  silent make
  call add(s:out, '== make')
  for s:e in getqflist()
    call add(s:out, s:e.valid ? printf('%s %d %s', fnamemodify(bufname(s:e.bufnr), ':t'), s:e.lnum, toupper(s:e.type)) : 'invalid: ' . s:e.text)
  endfor

  " 'makeencoding' follows the charset the tools choose in the environment
  " :make runs them in (Q9_CHARSET, else the locale of LC_ALL, LC_CTYPE and
  " LANG): q9cc's Japanese message about a missing input, read with it,
  " comes out as its text.
  call add(s:out, '== makeencoding')
  let s:names = ['LC_ALL', 'LC_CTYPE', 'LANG', 'Q9_CHARSET']
  let s:saved = map(copy(s:names), 'getenv(v:val)')
  for s:values in [['', '', 'C.UTF-8', ''], ['', '', 'ja_JP.utf8', ''], ['', '', '', ''],
        \ ['C', '', 'C.UTF-8', ''], ['', 'ja_JP.eucJP', 'C.UTF-8', ''], ['', '', 'C.UTF-8', 'cp932'],
        \ ['', '', 'C.UTF-8', 'SJIS'], ['', '', 'C', 'UTF8'], ['', '', 'C', 'utf-8'], ['', '', 'C.UTF-8', 'latin1']]
    for s:i in range(len(s:names))
      call setenv(s:names[s:i], s:values[s:i])
    endfor
    compiler q9
    let s:message = system(shellescape($Q9_KIT . '/q9cc') . ' --lang=ja nothere.i$')
    let s:from = &l:makeencoding ==# '' ? &encoding : &l:makeencoding
    let s:read = iconv(s:message, s:from, &encoding) =~# '入力ファイルのオープンでエラーが発生' ? 'read' : 'misread: ' . s:message
    let s:set = filter(map(copy(s:names), 's:values[v:key] ==# "" ? "" : v:val . "=" . s:values[v:key]'), 'v:val !=# ""')
    call add(s:out, printf('%s: %s %s', empty(s:set) ? 'nothing set' : join(s:set), string(&l:makeencoding), s:read))
  endfor
  for s:i in range(len(s:names))
    call setenv(s:names[s:i], s:saved[s:i])
  endfor
catch
  call add(s:out, 'error: ' . v:exception . ' at ' . v:throwpoint)
endtry
call writefile(s:out, $Q9_OUT)
qall!
