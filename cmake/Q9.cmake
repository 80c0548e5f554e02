# Helpers shared by every folder of the kit.

# q9_program(name sources...): a program of the kit, built into the kit folder
# and installed beside the others.
function(q9_program name)
  add_executable(${name} ${ARGN})
  install(TARGETS ${name} RUNTIME DESTINATION ${Q9_INSTALL_DIR})
endfunction()

# q9_messages(target file.msg): turns a UTF-8 message table into a header of
# CP932 byte strings (<stem>_msg.h in the target's include path). Each line of
# the table is   name = "text"   with C escapes; '#' starts a comment line.
function(q9_messages target msgfile)
  get_filename_component(stem ${msgfile} NAME_WE)
  get_filename_component(abs ${msgfile} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${stem}_msg.h)
  add_custom_command(
    OUTPUT ${out}
    COMMAND q9msggen ${abs} ${out}
    DEPENDS q9msggen ${abs}
    COMMENT "CP932 messages ${stem}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
endfunction()

# q9_test(name sources... LIBS libs...): a GoogleTest program registered with CTest.
# Its main points HOME and XDG_* at a scratch folder under the build tree
# (tests/support/test_main.cpp), so no test touches the real home folder.
function(q9_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    Q9_KIT_DIR="${Q9_KIT_DIR}/"
    Q9_SOURCE_DIR="${CMAKE_SOURCE_DIR}/"
    Q9_TEST_HOME="${CMAKE_BINARY_DIR}/test-home/${name}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# q9_fuzzer(name sources... LIBS libs...): a libFuzzer target (Q9_FUZZ builds only).
function(q9_fuzzer name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  add_executable(${name} ${F_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
