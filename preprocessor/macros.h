// The macro table, #define and #undef, the expanding token reader and the
// built-in macros.
#pragma once
#include <string>
#include <string_view>

#include "state.h"

namespace q9pp {

// The entry of a defined macro, or null.
Macro* lookup(State& st, std::string_view name);
// The entry of a name whether defined or not, added when missing.
Macro* find_or_add(State& st, std::string_view name);

void define(State& st, std::string_view name, std::string_view body, int nparams);
// -D name=value: the value is the body as written.
void define_option(State& st, std::string_view arg);
void register_builtins(State& st);

void do_define(State& st);
void do_undef(State& st);

// The expanding token reader: macros in the input are replaced by their
// expansions before the token is returned.
int xtoken(State& st);
int xstrict_token(State& st);
int xtoken_nb(State& st);

}  // namespace q9pp
