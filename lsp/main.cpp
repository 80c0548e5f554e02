// q9ls: the kit's language server, speaking the protocol on standard input and output.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>

#include "server.h"

namespace {

// The folder of the program itself: the kit's include folder and guide lie beside it.
std::string program_dir()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

int main()
{
    // A client that closes the pipe ends the server through write's error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return q9ls::serve(0, 1, q9ls::default_settings(program_dir(), std::getenv("Q9_LANG")));
}
