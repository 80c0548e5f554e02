// q9host's batch mode on its own, started as q9host's main starts it: the
// PNG tests put it beside a copy of q9run under the name q9host.
#include <cstring>

#include "as_q9run.h"

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--as-q9run") == 0) return q9hostwin::run_as_q9run(argc, argv);
    return 2;
}
