# The preprocessor, fed arbitrary bytes in-process with varying options.
q9_fuzzer(fuzz_preprocessor ${CMAKE_CURRENT_LIST_DIR}/fuzz_preprocessor.cpp LIBS q9preprocessor)
