# Run as: cmake -DIN=parser.cpp -DOUT=parser_fast.cpp -P unit_reductions.cmake
#
# The expression grammar reduces every operand through a chain of one-symbol
# rules without actions (primary, postfix, unary, cast, mul, ... expr), about
# three of every four reductions of a typical source. For such a rule the
# parser's generic reduction copies the value out and back, dispatches the
# action switch and pops and pushes both stacks, although only the state
# changes. This script gives the generated parser a shortcut for exactly those
# rules: pop one state and take the same goto. The rules reduced, their order
# and the lookahead read before each are those of the generated tables, so
# the parse is unchanged; only the bookkeeping goes.
#
# When the generated text does not have the expected shape (another Bison
# version), the build stops: a parser left as generated would still be
# correct, but the shortcut would be lost without anyone noticing.
file(READ "${IN}" text)

set(reduce_anchor "  yylen = yyr2[yyn];\n")
set(goto_anchor "  *++yyvsp = yyval;\n\n  /* Now 'shift' the result of the reduction.")
set(parse_anchor "\nint\nyyparse (q9cc::Compilation& c)\n")
string(FIND "${text}" "${reduce_anchor}" at_reduce)
string(FIND "${text}" "${goto_anchor}" at_goto)
string(FIND "${text}" "${parse_anchor}" at_parse)
string(REGEX MATCH "#define YYNRULES +([0-9]+)" rules_line "${text}")
set(rules ${CMAKE_MATCH_1})
string(FIND "${text}" "  switch (yyn)\n    {\n" at_switch)
string(FIND "${text}" "      default: break;\n    }" at_default)

if(at_reduce EQUAL -1 OR at_goto EQUAL -1 OR at_parse EQUAL -1 OR at_switch EQUAL -1
   OR at_default EQUAL -1 OR NOT rules)
  message(FATAL_ERROR "unit_reductions: the generated parser does not have the expected shape "
                      "(another Bison version?); update the anchors in unit_reductions.cmake")
endif()

# The rules with an action are the case labels of the action switch.
math(EXPR switch_len "${at_default} - ${at_switch}")
string(SUBSTRING "${text}" ${at_switch} ${switch_len} actions)
string(REGEX MATCHALL "\n  case [0-9]+:" labels "${actions}")
set(has_action "")
foreach(i RANGE ${rules})
  set(flag_${i} 0)
endforeach()
foreach(l ${labels})
  string(REGEX MATCH "[0-9]+" n "${l}")
  set(flag_${n} 1)
endforeach()
set(flags "")
foreach(i RANGE ${rules})
  string(APPEND flags "${flag_${i}},")
endforeach()

set(table "\n/* 1 for a rule with an action (unit_reductions.cmake).  */\nstatic const unsigned char yy_rule_has_action[${rules} + 1] = {${flags}};\n#include \"unit_chains.inc\"\n")
set(shortcut "${reduce_anchor}  /* One symbol, no action: the value stays where it is; pop its state\n     and take the goto (unit_reductions.cmake). With the lookahead known,\n     the one-symbol rules that follow are taken with it (unit_chains.inc).  */\n  if (yylen == 1 && !yy_rule_has_action[yyn])\n    {\n      yyssp -= 1;\n      yylen = 0;\n      if (yychar != Q9YYEMPTY && yychar != Q9YYerror)\n        {\n          yystate = yy_unit_chain (c.parser, *yyssp, yyr1[yyn] - YYNTOKENS,\n                                   yychar <= Q9YYEOF ? YYSYMBOL_YYEOF : YYTRANSLATE (yychar));\n          goto yynewstate;\n        }\n      goto yyunit_goto;\n    }\n")
set(goto_label "  *++yyvsp = yyval;\n\n yyunit_goto:\n  /* Now 'shift' the result of the reduction.")

string(REPLACE "${parse_anchor}" "${table}${parse_anchor}" text "${text}")
string(REPLACE "${reduce_anchor}" "${shortcut}" text "${text}")
string(REPLACE "${goto_anchor}" "${goto_label}" text "${text}")
file(WRITE "${OUT}" "${text}")
