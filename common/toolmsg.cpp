// The tool message channel: the tools' sender and q9dev's receiver over a Unix socket.
#include "toolmsg.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace q9 {

namespace {

// The design's receiver read each atom into a 1024-byte buffer; a frame that
// claims more is not from one of our tools.
constexpr std::size_t kMaxFrameText = 1024;
// Connections beyond this count are accepted and closed at once, so they do not linger in the
// listen queue.
constexpr std::size_t kMaxPeers = 32;

// "/run/x/a.sock" gives "/run/x", "/a.sock" gives "/" and a bare "a.sock" gives ".".
std::string parent_folder(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Only a real folder of ours that nobody else may enter carries the socket.
bool folder_is_private(const std::string& dir)
{
    // lstat does not follow a symbolic link, so a link to a private folder fails the S_ISDIR test.
    // All nine permission bits must match: 0750 is refused, and so is 0500.
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

bool socket_is_ours(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == geteuid();
}

bool peer_is_us(int fd)
{
    // The kernel fills in these credentials, so the answer does not depend on anything the peer
    // sends.
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == geteuid();
}

bool make_address(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The path must be shorter than sun_path, so that a zero byte left by the memset still ends
    // it.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

// Connects to a receiver after checking that the folder and the socket are
// the user's own, and that the process behind it runs as the user. -1 if not.
int connect_checked(const std::string& path)
{
    sockaddr_un addr;
    if (!make_address(path, addr)) return -1;
    if (!folder_is_private(parent_folder(path)) || !socket_is_ours(path)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int r;
    do {
        r = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (r != 0 && errno == EINTR);
    // The path checks above cover only the file; this one covers the process that answered, before
    // a byte is sent to it.
    if (r != 0 || !peer_is_us(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

// MSG_NOSIGNAL: a receiver that went away must not kill the tool by SIGPIPE.
bool send_all(int fd, const unsigned char* p, size_t n)
{
    // A stream socket may take only part of the buffer, so the loop advances by what was written
    // until nothing is left.
    while (n > 0) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool wait_ack(int fd)
{
    unsigned char ack;
    ssize_t r;
    do {
        r = recv(fd, &ack, 1, 0);
    } while (r < 0 && errno == EINTR);
    return r == 1;  // any byte counts; 0 (closed) or an error does not
}

bool send_frame(int fd, char type, std::string_view text)
{
    unsigned char frame[3 + kMaxFrameText];  // an activation frame carries a path
    frame[0] = static_cast<unsigned char>(type);
    frame[1] = static_cast<unsigned char>(text.size() & 0xFF);
    frame[2] = static_cast<unsigned char>(text.size() >> 8);
    if (!text.empty()) std::memcpy(frame + 3, text.data(), text.size());
    return send_all(fd, frame, 3 + text.size()) && wait_ack(fd);
}

bool make_folders(const std::string& dir)
{
    // Missing parents (an unset-up runtime folder) are made private as well.
    for (size_t i = 1; i < dir.size(); ++i)
        if (dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
    // The mkdir results are ignored because existing folders are the normal case; the check of the
    // last folder decides.
    mkdir(dir.c_str(), 0700);
    return folder_is_private(dir);
}

}  // namespace

std::string toolmsg_socket_path()
{
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    std::string dir;
    if (run && run[0] == '/') {
        dir = run;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // A value of "/" is emptied first, so that the appended name gives "/q9dev" and not
        // "//q9dev".
        if (dir == "/") dir.clear();
        dir += "/q9dev";
    } else {
        dir = "/tmp/q9dev-" + std::to_string(getuid());
    }
    return dir + "/q9dev.sock";
}

// ---- sender -------------------------------------------------------------

ToolMsgSender::ToolMsgSender() : ToolMsgSender(toolmsg_socket_path()) {}

ToolMsgSender::ToolMsgSender(const std::string& socket_path, int ack_timeout_ms)
{
    fd_ = connect_checked(socket_path);
    if (fd_ < 0) return;
    // A send or a wait for the acknowledgement that takes longer fails with
    // EAGAIN, which ends the connection like a receiver that went away.
    timeval tv{ack_timeout_ms / 1000, (ack_timeout_ms % 1000) * 1000};
    if (setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

ToolMsgSender::~ToolMsgSender()
{
    if (fd_ >= 0) close(fd_);
}

void ToolMsgSender::send(std::string_view line)
{
    // An empty text made no atom either.
    if (fd_ < 0 || line.empty() || line.size() > kToolMsgMaxText) return;
    // After a failed write or a missing acknowledgement the stream position is unknown, so the
    // connection is given up for good.
    if (!send_frame(fd_, 'M', line)) {
        close(fd_);
        fd_ = -1;
    }
}

// ---- single instance ----------------------------------------------------

bool toolmsg_request_activation(std::string_view open_path)
{
    return toolmsg_request_activation(toolmsg_socket_path(), open_path);
}

bool toolmsg_request_activation(const std::string& socket_path, std::string_view open_path)
{
    int fd = connect_checked(socket_path);
    if (fd < 0) return false;
    if (open_path.size() > kMaxFrameText) open_path = {};
    bool ok = send_frame(fd, 'A', open_path);
    close(fd);
    return ok;
}

// ---- receiver -----------------------------------------------------------

ToolMsgReceiver::ToolMsgReceiver(Handler handler) : handler_(std::move(handler)) {}

ToolMsgReceiver::~ToolMsgReceiver() { stop(); }

ToolMsgReceiver::Start ToolMsgReceiver::start() { return start(toolmsg_socket_path()); }

ToolMsgReceiver::Start ToolMsgReceiver::start(const std::string& socket_path)
{
    // A repeated start first drops the old socket and its peers, so neither descriptors nor the
    // old file are left behind.
    stop();
    sockaddr_un addr;
    if (!make_address(socket_path, addr)) return Start::failed;
    if (!make_folders(parent_folder(socket_path))) return Start::failed;

    struct stat st;
    if (lstat(socket_path.c_str(), &st) == 0) {
        // Something we did not make (or a stranger's socket) is left alone.
        if (!socket_is_ours(socket_path)) return Start::failed;
        // A connection that succeeds proves a live receiver; it is closed without sending a frame,
        // so the other side's handler is not called.
        int fd = connect_checked(socket_path);
        if (fd >= 0) {
            close(fd);
            return Start::other_instance;
        }
        unlink(socket_path.c_str());  // stale: its q9dev is gone
    }

    // The listening socket must be non-blocking, because poll() calls accept_peer() until it finds
    // nothing more to accept.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Start::failed;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0 ||
        lstat(socket_path.c_str(), &st) != 0) {
        close(fd);
        return Start::failed;
    }
    // The members are set only after every step has succeeded, so a failed start still counts as
    // not listening.
    listen_fd_ = fd;
    path_ = socket_path;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return Start::listening;
}

void ToolMsgReceiver::stop()
{
    for (Peer& p : peers_) close(p.fd);
    peers_.clear();
    if (listen_fd_ < 0) return;
    close(listen_fd_);
    listen_fd_ = -1;
    struct stat st;
    // The path may by now name another instance's socket; device and inode must match those
    // recorded in start() before it is unlinked.
    if (lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_)
        unlink(path_.c_str());
    path_.clear();
}

bool ToolMsgReceiver::accept_peer()
{
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // False ends the accept loop in poll(). A refused peer returns true instead, so the
    // connections queued behind it still get their turn.
    if (fd < 0) return false;
    if (peers_.size() >= kMaxPeers || !peer_is_us(fd)) {
        close(fd);
        return true;
    }
    peers_.push_back(Peer{fd, {}});
    return true;
}

bool ToolMsgReceiver::read_peer(Peer& peer, int& frames)
{
    bool open = true;
    for (;;) {
        unsigned char chunk[4096];
        ssize_t r = recv(peer.fd, chunk, sizeof chunk, 0);
        if (r > 0) {
            peer.buf.insert(peer.buf.end(), chunk, chunk + r);
            if (peer.buf.size() > 4 * (3 + kMaxFrameText)) return false;  // not waiting for acks
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) open = false;
        break;
    }
    size_t pos = 0;
    while (peer.buf.size() - pos >= 3) {
        const unsigned char* f = peer.buf.data() + pos;
        char type = static_cast<char>(f[0]);
        size_t len = f[1] | (static_cast<size_t>(f[2]) << 8);
        if ((type != 'M' && type != 'A') || len > kMaxFrameText) return false;
        if (peer.buf.size() - pos - 3 < len) break;
        std::string text(reinterpret_cast<const char*>(f + 3), len);
        pos += 3 + len;
        if (handler_) handler_(type, std::string_view(text));
        ++frames;
        const unsigned char ack = 0;
        if (open && ::send(peer.fd, &ack, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) open = false;
    }
    peer.buf.erase(peer.buf.begin(), peer.buf.begin() + static_cast<std::ptrdiff_t>(pos));
    return open;
}

std::vector<int> ToolMsgReceiver::watched_fds() const
{
    std::vector<int> fds;
    if (listen_fd_ >= 0) fds.push_back(listen_fd_);
    for (const Peer& p : peers_) fds.push_back(p.fd);
    return fds;
}

int ToolMsgReceiver::poll(int timeout_ms)
{
    if (listen_fd_ < 0) return 0;
    std::vector<pollfd> fds;
    // The listening socket takes slot 0, so peers_[i] belongs to fds[i + 1]; peers_ must not
    // change before the loop below has used that pairing.
    fds.push_back({listen_fd_, POLLIN, 0});
    for (const Peer& p : peers_) fds.push_back({p.fd, POLLIN, 0});
    int n;
    do {
        n = ::poll(fds.data(), fds.size(), timeout_ms);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return 0;

    int frames = 0;
    // Peers first, by index: accepting appends to the list.
    std::vector<Peer> kept;
    for (size_t i = 0; i < peers_.size(); ++i) {
        Peer& p = peers_[i];
        // Any event leads to a read, hang-ups and errors included, since recv then reports the end
        // and the peer is dropped.
        if (fds[i + 1].revents == 0 || read_peer(p, frames)) {
            kept.push_back(std::move(p));
        } else {
            close(p.fd);
        }
    }
    peers_ = std::move(kept);
    if (fds[0].revents & POLLIN) {
        size_t first_new = peers_.size();
        while (accept_peer()) {}
        // A tool writes its first frame right after connecting: read it now.
        for (size_t i = first_new; i < peers_.size();) {
            // These peers were not in the polled set. If nothing has arrived yet, the non-blocking
            // read finds no data and the peer is kept.
            if (read_peer(peers_[i], frames)) {
                ++i;
            } else {
                close(peers_[i].fd);
                peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    return frames;
}

}  // namespace q9
