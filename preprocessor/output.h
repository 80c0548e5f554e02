// The writer of the preprocessed source and its line synchronisation.
#pragma once
#include <cstring>

#include "state.h"

namespace q9pp {

constexpr size_t kOutFlushAt = 1 << 16;

void flush_output(State& st);
[[noreturn]] void internal_error(State& st, const char* name);

inline void put_char(State& st, int c)
{
    if (c == kMarker) internal_error(st, "put");
    st.out.push_back(static_cast<char>(c));
    if (c == '\n') st.out_line = next_line(st.out_line);
}

// Writes text that holds neither a marker nor a newline (checked by the caller).
inline void put_plain(State& st, const char* s, size_t n)
{
    st.out.append(s, n);
}

void put_string(State& st, const char* s);

// After a piece of output: once the buffer is full, ends a runaway output
// or hands the buffer on.
void flush_point(State& st);

// Ends the run when the output passed its limit (checked at each
// flush point, so it may pass the limit by one buffer).
[[noreturn]] void output_runaway(State& st);

// Brings the output level with the current source line: empty lines while
// behind, a #line line when ahead or when a new numbering starts.
void line_sync(State& st);

// Ends the output: flushes it and reports "can't write" for a stream in error.
void close_output(State& st);

// Puts the -o file in place, or drops it when an input could not be read or a
// write failed: the old file then keeps its bytes.
void finish_output_file(State& st);

}  // namespace q9pp
