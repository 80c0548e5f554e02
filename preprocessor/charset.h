// Source charsets: a UTF-8 source (--input-charset=utf-8) is read as the
// CP932 text the host expects; a source that looks like UTF-8 without the
// option gets a note naming it.
#pragma once
#include <string>

#include "state.h"

namespace q9pp {

// Makes `data`, the text of the source named `name` (as its entry holds it),
// ready for the reader: with --input-charset=utf-8 it becomes CP932, each
// character CP932 lacks, and each byte that is no UTF-8, an error at its line
// and column (and `?` in the text); a byte-order mark at the start is
// dropped. Without the option the text stays as it is, and the first source
// of a run that reads as UTF-8 with characters beyond ASCII gets a note.
void prepare_source_text(State& st, const std::string& name, std::string& data);

// A file name as a source entry holds it: in CP932 with --input-charset=utf-8
// when it is UTF-8 (a character CP932 lacks as `?`), else as given.
std::string entry_name(const State& st, const std::string& name);

// The file-system form of a name taken from the source text: UTF-8 with
// --input-charset=utf-8, else as written.
std::string system_name(const State& st, const std::string& name);

}  // namespace q9pp
