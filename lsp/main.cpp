// q9ls: the kit's language server, speaking the protocol on standard input and output.
#include <csignal>
#include <cstdlib>
#include <string>

#include "file_places.h"
#include "server.h"

namespace {

// The folder of the program itself, without its trailing slash ("." when
// unknown): the kit's include folder and guide lie beside it.
std::string program_dir()
{
    std::string folder = q9::program_folder();
    if (folder.empty()) return ".";
    folder.pop_back();
    return folder;
}

}  // namespace

int main()
{
    // A client that closes the pipe ends the server through write's error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return q9ls::serve(0, 1, q9ls::default_settings(program_dir(), std::getenv("Q9_LANG")));
}
