# q9dev's window-free logic: the source load and save passes, CP932 text and
# the output pane's jump parse over arbitrary bytes.
q9_fuzzer(fuzz_devenv_core ${CMAKE_CURRENT_LIST_DIR}/fuzz_devenv_core.cpp LIBS q9dev_document q9dev_build q9dev_window_rules)
