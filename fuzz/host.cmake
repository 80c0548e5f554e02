# q9run's loader and a bounded run, and q9dis's listing, over arbitrary files.
q9_fuzzer(fuzz_run ${CMAKE_CURRENT_LIST_DIR}/fuzz_run.cpp LIBS q9host)
q9_fuzzer(fuzz_dis ${CMAKE_CURRENT_LIST_DIR}/fuzz_dis.cpp LIBS q9host)
