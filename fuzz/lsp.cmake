# The language server, fed framed bytes or a stream of edits and requests in-process.
q9_fuzzer(fuzz_lsp ${CMAKE_CURRENT_LIST_DIR}/fuzz_lsp.cpp LIBS q9lsp)
