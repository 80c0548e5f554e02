# Run as: cmake -DFILE=parser_fast.cpp -P value_copy.cmake   (edits FILE in place)
#
# The lexer writes a token's value a word at a time (its operator and
# constant in the first, a name or double in the second), and the generated
# parser copies it onto the value stack as one 16-byte block right after.
# A load that spans two recent stores cannot take their data from the store
# buffer and waits until both reach the cache, on every token. This script
# makes that copy go word by word, which matches the stores.
#
# When the generated text does not have the expected shape (another Bison
# version), the build stops rather than lose the copy unnoticed.
file(READ "${FILE}" text)

set(copy_anchor "  *++yyvsp = yylval;\n")
set(parse_anchor "\nint\nyyparse (q9cc::Compilation& c)\n")
string(FIND "${text}" "${copy_anchor}" at_copy)
string(FIND "${text}" "${parse_anchor}" at_parse)
if(at_copy EQUAL -1 OR at_parse EQUAL -1)
  message(FATAL_ERROR "value_copy: the generated parser does not have the expected shape "
                      "(another Bison version?); update the anchors in value_copy.cmake")
endif()

set(helper "
/* The token's value copied word by word (value_copy.cmake); the empty asm
   keeps the compiler from joining the two words into one wide load.  */
static inline void
yy_copy_token_value (q9cc::ParseValue* to, const q9cc::ParseValue* from)
{
  static_assert (sizeof *from == 16, \"a token's value is two words\");
  uint64_t w[2];
  std::memcpy (w, from, sizeof w);
  __asm__ (\"\" : \"+r\" (w[0]), \"+r\" (w[1]));
  std::memcpy (to, w, sizeof w);
}
")
string(REPLACE "${parse_anchor}" "${helper}${parse_anchor}" text "${text}")
string(REPLACE "${copy_anchor}" "  yy_copy_token_value (++yyvsp, &yylval);\n" text "${text}")
file(WRITE "${FILE}" "${text}")
