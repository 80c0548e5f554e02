" Opens macro sources and plain C files and writes what the q9 file-type detection, reading and syntax made of them.
"
" $Q9_WORK holds the files run_filetype.sh wrote; $Q9_OUT gets one 'name: value' line per check.
set nocompatible hidden nomore
filetype plugin on
syntax on
let s:out = []

function! s:Group(line, word) abort
  let l:col = stridx(getline(a:line), a:word) + 1
  if l:col == 0
    return 'no ' . a:word . ' on line ' . a:line
  endif
  return synIDattr(synID(a:line, l:col, 1), 'name')
endfunction

try
  execute 'cd' fnameescape($Q9_WORK)
  let s:fencs = &fileencodings
  for s:name in ['macro.c', 'utf8.c', 'plain.c', 'thumb.c', 'named.q9.c', 'new.q9.c', 'new.c']
    execute 'edit' s:name
    call add(s:out, printf('%s: %s %s %s', s:name, &filetype, &fileencoding, &fileformat))
  endfor
  call add(s:out, 'fileencodings kept: ' . (&fileencodings ==# s:fencs))

  edit macro.c
  for [s:line, s:word] in [[1, 'include'], [3, 'define'], [5, 'int'], [7, 'Q9POINT'], [9, 'while'],
        \ [11, 'printf'], [12, 'q9GetMacroFileName'], [13, 'IDC_BUTTON256'], [13, 'mine'],
        \ [14, '"'], [15, 'comment'], [16, '__eval__']]
    call add(s:out, printf('%d %s: %s', s:line, s:word, s:Group(s:line, s:word)))
  endfor
  call add(s:out, 'line 14: ' . getline(14))
  call add(s:out, 'makeprg: ' . (&l:makeprg =~# 'q9cpp.*q9cc.*q9bind'))
  call add(s:out, 'makeencoding: ' . string(&l:makeencoding))
catch
  call add(s:out, 'error: ' . v:exception . ' at ' . v:throwpoint)
endtry
call writefile(s:out, $Q9_OUT)
qall!
