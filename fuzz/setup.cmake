# The setup script reader and entry resolution (no Qt).
q9_fuzzer(fuzz_setup_script ${CMAKE_CURRENT_LIST_DIR}/fuzz_setup_script.cpp LIBS q9setup_core)
