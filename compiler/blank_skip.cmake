# Run as: cmake -DIN=lexer.cpp -DOUT=lexer_fast.cpp -P blank_skip.cmake
#
# Two bytes of every five of a typical source are blanks (indentation above
# all), and the generated scanner walks each of them through its tables: a
# table lookup per byte, each waiting for the one before, and then a match
# with an empty action. Outside literals, comments and line-position lines
# (the INITIAL start condition) blanks only separate tokens, so skipping them
# before a match starts gives the same tokens; this script gives the
# generated scanner that skip. Blanks the skip does not reach (at a refill of
# the buffer) are still matched by their own rules.
#
# When the generated text does not have the expected shape (another flex
# version), the build stops, as a scanner left as generated would be correct
# but lose the skip unnoticed.
file(READ "${IN}" text)

set(anchor "\t\tyy_bp = yy_cp;\n\n\t\tyy_current_state = yyg->yy_start;\nyy_match:\n")
string(FIND "${text}" "${anchor}" at)
string(FIND "${text}" "#define INITIAL 0\n" at_initial)
if(at EQUAL -1 OR at_initial EQUAL -1)
  message(FATAL_ERROR "blank_skip: the generated scanner does not have the expected shape "
                      "(another flex version?); update the anchor in blank_skip.cmake")
endif()

set(skip "\t\t/* Blanks before a token in INITIAL (blank_skip.cmake); the end-of-buffer\n\t\t * byte is no blank, so the skip stops there at the latest.  */\n\t\tif ( yyg->yy_start == 1 + 2 * INITIAL )\n\t\t\twhile ( *yy_cp == ' ' || *yy_cp == '\\t' )\n\t\t\t\t++yy_cp;\n${anchor}")
string(REPLACE "${anchor}" "${skip}" text "${text}")
file(WRITE "${OUT}" "${text}")
