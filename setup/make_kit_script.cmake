# cmake -DKIT_DIR=<kit folder> -DHEAD=<script head> -P make_kit_script.cmake
# Appends one file entry per file of the kit folder to the script's head:
# the programs first (q9dev, when built, as entry 1: its shortcut and the
# uninstall icon), then every other file. The setup program and its script
# are entries of their own and not listed; build intermediates ($) and
# CMake's files neither.
cmake_minimum_required(VERSION 3.20)
file(READ ${HEAD} head)
file(GLOB_RECURSE files RELATIVE ${KIT_DIR} LIST_DIRECTORIES false ${KIT_DIR}/*)
list(SORT files)
set(programs q9dev q9cpp q9cc q9bind q9run q9dis)
set(entries)
foreach(p ${programs})
  if(EXISTS ${KIT_DIR}/${p})
    list(APPEND entries ${p})
  endif()
endforeach()
foreach(f ${files})
  # The kit folder is also the build folder of kit/: CMake's own files stay.
  if(f STREQUAL "setup" OR f STREQUAL "setup.INF" OR f MATCHES "[$]" OR f IN_LIST programs
     OR f MATCHES "^CMakeFiles/" OR f MATCHES "^[^/]*[.]cmake$" OR f MATCHES "^[^/]*[.]ninja")
    continue()
  endif()
  list(APPEND entries ${f})
endforeach()
set(list "")
set(i 0)
foreach(e ${entries})
  math(EXPR i "${i} + 1")
  string(APPEND list "${i}=${e}\n")
endforeach()
# The entries belong to [Install], the first section of the head.
string(REPLACE "[Install]\n" "[Install]\n${list}" text "${head}")
set(out ${KIT_DIR}/setup.INF)
if(EXISTS ${out})
  file(READ ${out} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${out} "${text}")
