# The dialog-bar item lines: scanning, parsing and the parse-generate round trip.
q9_fuzzer(fuzz_items ${CMAKE_CURRENT_LIST_DIR}/fuzz_items.cpp LIBS q9dev_model)
