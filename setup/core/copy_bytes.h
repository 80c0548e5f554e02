// Copying one open file's bytes into another, shared by the install's copies
// and the uninstaller's temporary copy of itself.
#pragma once

namespace q9setup {

// Reads `in` to its end and writes every byte to `out`, going on after a
// signal. False on a read or write error (errno tells which).
bool copy_bytes(int in, int out);

}  // namespace q9setup
