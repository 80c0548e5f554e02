# The answers script: strict reading, taking every answer and event, the report of unused ones.
q9_fuzzer(fuzz_answers ${CMAKE_CURRENT_LIST_DIR}/fuzz_answers.cpp LIBS q9host_model)
