// q9run: runs a macro package or object file without the CAD host.
// Exit status: main's result; 64 bad command line, 65 bad file or answers
// (also answers the run never took), 69 q9host is needed (--png, --window)
// and not there, 70 run-time error, 73 the output, the trace or the drawing
// cannot be written.
#include "run_command.h"

int main(int argc, char** argv) { return q9host::run_command(argc, argv); }
