# The thumbnail loader against arbitrary bitmap files.
q9_fuzzer(fuzz_bitmap ${CMAKE_CURRENT_LIST_DIR}/fuzz_bitmap.cpp LIBS q9common)
