" Q9 macro sources: the C settings, the kit's compiler plugin and CR LF for new files.
if exists('b:did_ftplugin')
  finish
endif
" The C plugin gives comments, 'commentstring', 'include' and indenting.
runtime! ftplugin/c.vim ftplugin/c_*.vim ftplugin/c/*.vim
let b:did_ftplugin = 1

" // comments: the kit's build passes -B to q9cpp.
setlocal commentstring=//\ %s
" The kit header, for gf and [i on system functions.
if exists('g:q9_kit_dir')
  execute 'setlocal path+=' . fnameescape(g:q9_kit_dir . '/include')
elseif isdirectory('/usr/lib/q9kit/include')
  setlocal path+=/usr/lib/q9kit/include
endif
compiler q9

let b:undo_ftplugin = get(b:, 'undo_ftplugin', '') . '|setlocal commentstring< path< errorformat< makeprg< makeencoding<'
