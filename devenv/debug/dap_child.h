// A debug adapter as a child process over two pipes (its standard input and
// output), for drivers without an event loop: the tests of the session and
// any plain program. The window runs the adapter with its own process class
// and hands the bytes to the same DebugSession.
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace q9dev {

class DapChild {
public:
    DapChild() = default;
    ~DapChild();
    DapChild(const DapChild&) = delete;
    DapChild& operator=(const DapChild&) = delete;

    // Starts program with argv (argv[0] its name) in folder ("" = here);
    // false when it could not start. The child's standard error is kept.
    bool start(const std::string& program, const std::vector<std::string>& argv, const std::string& folder);
    // Writes all of bytes to the child's input; false when it is gone.
    bool write(std::string_view bytes);
    // Bytes the child wrote, waiting up to timeout_ms; empty on a timeout,
    // and eof() tells when the child closed its output.
    std::string read(int timeout_ms);
    bool eof() const { return eof_; }
    // Closes the child's input and waits for it; its exit status (-1 when
    // it did not exit normally), killing it after timeout_ms.
    int finish(int timeout_ms);

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;  // our ends: the child's input, its output
    bool eof_ = false;
};

}  // namespace q9dev
