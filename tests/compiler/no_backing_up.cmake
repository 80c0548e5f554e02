# Run as: cmake -DFLEX=flex -DLEXER=lexer.l -DWORK=dir -P no_backing_up.cmake
#
# The scanner is built so that no state has to remember where the last
# complete token ended (every rule that only begins a token has a rule that
# gives the rest back): the generated matcher then spends no test per byte on
# it. A new rule that brings backing up back would cost speed silently; this
# check names the states instead.
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${FLEX}" -b -o "${WORK}/scanner.cpp" "${LEXER}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "flex failed on ${LEXER}")
endif()
file(READ "${WORK}/lex.backup" report)
if(NOT report MATCHES "^No backing up")
  message(FATAL_ERROR "the scanner backs up:\n${report}")
endif()
