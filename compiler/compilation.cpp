// The compile entry: resets every module, parses, writes the object file.
#include "compilation.h"

namespace q9cc {

struct CompilationState {
    bool listing = false;
    int function_depth = 0;
};

CompilationState g_state;

bool listing_flag() { return g_state.listing; }
int function_depth() { return g_state.function_depth; }

}  // namespace q9cc
