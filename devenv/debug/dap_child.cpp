// The adapter as a child process over pipes.
#include "dap_child.h"

#include <cerrno>
#include <utility>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace q9dev {

namespace {

// How often finish() looks whether the child has exited.
constexpr int kReapPollMs = 10;

}  // namespace

// A child still running is killed at once: with a timeout of 0 there is one look before SIGKILL.
// After an earlier finish() this does nothing.
DapChild::~DapChild() { finish(0); }

bool DapChild::start(const std::string& program, const std::vector<std::string>& argv, const std::string& folder)
{
    int to_child[2], from_child[2];
    // O_CLOEXEC keeps these four descriptors out of the executed program; the dup2 copies on 0 and
    // 1 lack the flag and stay open. A child holding the write end of its own input would not see
    // that input end.
    if (pipe2(to_child, O_CLOEXEC) != 0) return false;
    if (pipe2(from_child, O_CLOEXEC) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return false;
    }
    // Everything the child needs is made before the fork.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        // A failed chdir or execv comes after start() has returned true: it shows as the end of
        // the output and an exit status of 127.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        execv(program.c_str(), args.data());
        _exit(127);
    }
    // The child's ends are closed here so that its exit ends the output pipe; a copy left open
    // would keep read() from seeing the end.
    close(to_child[0]);
    close(from_child[1]);
    if (pid < 0) {
        close(to_child[1]);
        close(from_child[0]);
        return false;
    }
    pid_ = pid;
    in_ = to_child[1];
    out_ = from_child[0];
    eof_ = false;
    return true;
}

bool DapChild::write(std::string_view bytes)
{
    // A child that has gone makes the write fail with EPIPE, not end this
    // program: SIGPIPE is held back meanwhile and a pending one taken.
    sigset_t pipe_set, old;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
    bool ok = true;
    while (ok && !bytes.empty()) {
        const ssize_t n = in_ < 0 ? -1 : ::write(in_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (errno == EPIPE) {
                const timespec now{};
                sigtimedwait(&pipe_set, nullptr, &now);
            }
            ok = false;
        } else {
            // A pipe may take part of the bytes; the loop goes on with the rest.
            bytes.remove_prefix(size_t(n));
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

std::string DapChild::read(int timeout_ms)
{
    if (out_ < 0 || eof_) return {};
    pollfd p{out_, POLLIN, 0};
    const int r = poll(&p, 1, timeout_ms);
    if (r <= 0) return {};
    char buf[65536];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) {
        eof_ = true;
        return {};
    }
    return std::string(buf, size_t(n));
}

int DapChild::finish(int timeout_ms)
{
    // The end of its input lets the child leave by itself before the timeout.
    if (in_ >= 0) close(std::exchange(in_, -1));
    if (pid_ < 0) return -1;
    int status = 0;
    // With a timeout of 25 the looks come at 0, 10, 20 and 30 ms, and the last one kills.
    for (int waited = 0;; waited += kReapPollMs) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        if (r < 0 && errno != EINTR) {
            status = -1;
            break;
        }
        if (waited >= timeout_ms) {
            kill(pid_, SIGKILL);
            // This wait collects the killed child, so no zombie stays; death by a signal yields
            // -1.
            waitpid(pid_, &status, 0);
            break;
        }
        usleep(kReapPollMs * 1000);
    }
    pid_ = -1;
    if (out_ >= 0) close(std::exchange(out_, -1));
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace q9dev
