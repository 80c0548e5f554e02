" Q9 macro sources: file-type detection and the CP932 / CR LF reading of them.
"
" A macro source is a .c file that
"   - includes the kit header q9macro.h in its first 50 lines, or
"   - lies beside a thumbnail or package of its own name (X.bmp, X.q9p), as
"     every macro folder of the kit does, or
"   - is named X.q9.c.
" Any other .c file stays C. A modeline (vim: ft=q9) overrides either way.
"
" Macro sources are usually CP932 with CR LF: while a .c file is read,
" 'fileencodings' is ucs-bom,utf-8,cp932,latin1, so a valid UTF-8 file stays
" UTF-8 and any other reads as CP932; a new macro source is written CR LF.
" let g:q9_no_cp932 = 1 keeps 'fileencodings' as it is.

function! s:IsMacroSource(path) abort
  if a:path =~# '\.q9\.c$'
    return 1
  endif
  let l:root = fnamemodify(a:path, ':r')
  if filereadable(l:root . '.bmp') || filereadable(l:root . '.q9p')
    return 1
  endif
  for l:line in getline(1, 50)
    if l:line =~# '^\s*#\s*include\s*[<"]q9macro\.h[>"]'
      return 1
    endif
  endfor
  return 0
endfunction

function! s:Detect() abort
  if s:IsMacroSource(expand('<afile>:p'))
    " set, not setfiletype: the C detection has already named the type.
    set filetype=q9
    " A new file (or an empty one) is written as q9dev writes it.
    if line('$') == 1 && getline(1) ==# '' && !filereadable(expand('<afile>:p'))
      setlocal fileformat=dos
    endif
  endif
endfunction

function! s:ReadPre() abort
  if get(g:, 'q9_no_cp932', 0)
    return
  endif
  let s:saved_fencs = &fileencodings
  set fileencodings=ucs-bom,utf-8,cp932,latin1
endfunction

function! s:ReadPost() abort
  if exists('s:saved_fencs')
    let &fileencodings = s:saved_fencs
    unlet s:saved_fencs
  endif
endfunction

augroup q9_ftdetect
  autocmd!
  autocmd BufReadPre *.c call s:ReadPre()
  autocmd BufReadPost *.c call s:ReadPost()
  " After the C detection of filetype.vim, so a macro source ends as q9.
  autocmd BufRead,BufNewFile *.c call s:Detect()
augroup END
