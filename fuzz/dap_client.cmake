# q9dev's debug session over arbitrary bytes from the adapter, with user actions between them.
q9_fuzzer(fuzz_dap_client ${CMAKE_CURRENT_LIST_DIR}/fuzz_dap_client.cpp LIBS q9dev_debug)
