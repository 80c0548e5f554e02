// The macro table, #define and #undef, the expanding token reader and the
// built-in macros.
#pragma once
#include <string>
#include <string_view>

#include "state.h"

namespace q9pp {

// The entry of a defined macro, or null.
Macro* lookup(std::string_view name);
// The entry of a name whether defined or not, added when missing.
Macro* find_or_add(std::string_view name);

void define(std::string_view name, std::string_view body, int nparams);
// -D name=value: the value is the body as written.
void define_option(std::string_view arg);
void register_builtins();

void do_define();
void do_undef();

// The expanding token reader: macros in the input are replaced by their
// expansions before the token is returned.
int xtoken();
int xstrict_token();
int xtoken_nb();

}  // namespace q9pp
