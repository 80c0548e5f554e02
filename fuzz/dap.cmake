# The debugger: the debug file reader, the expression language on a stopped
# macro, and the DAP server's framing and requests.
q9_fuzzer(fuzz_dap ${CMAKE_CURRENT_LIST_DIR}/fuzz_dap.cpp LIBS q9debug q9compiler)
