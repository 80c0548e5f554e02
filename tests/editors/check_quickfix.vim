" Reads each build log into the quickfix list with the q9 compiler plugin and writes, for every entry, the file and line a jump lands on.
"
" $Q9_LOGS is the folder of make_logs.sh, $Q9_OUT the result file: per log a
" '== name' line, then 'file line kind' for each entry (kind E, W or I) and
" 'invalid: text' for a line the errorformat did not read; last, '== make' and
" the list of a :make in cc_errors.c.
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
catch
  call add(s:out, 'error: ' . v:exception . ' at ' . v:throwpoint)
endtry
call writefile(s:out, $Q9_OUT)
qall!
