# The compiler, fed arbitrary bytes in-process; its objects go through the host loader.
q9_fuzzer(fuzz_compiler ${CMAKE_CURRENT_LIST_DIR}/fuzz_compiler.cpp LIBS q9compiler q9host)
