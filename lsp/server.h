// The language server: JSON-RPC messages in, replies and notifications out.
// receive() takes one message body; feed() takes raw framed bytes. Both are
// what the program's loop (serve) uses, and what the tests and the fuzzer
// drive in memory.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis.h"
#include "framing.h"
#include "text.h"

namespace q9ls {

// Documents held open at once; one more is refused with a message.
inline constexpr size_t kMaxOpenDocuments = 1024;

// The settings a server starts with: the kit's include folder and guide
// beside the program, the language from Q9_LANG ("en" for English).
Settings default_settings(const std::string& program_dir, const char* q9_lang);

class Server {
public:
    explicit Server(Settings defaults);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // One message body; the bodies to send back, in order.
    std::vector<std::string> receive(std::string_view body);
    // Framed bytes; the framed bytes to send back.
    std::string feed(std::string_view bytes);
    // The diagnostics of the documents changed since the last call, as
    // publishDiagnostics bodies. The loop calls it when no input waits.
    std::vector<std::string> idle();

    bool exited() const { return exited_; }
    // The program's exit status: 0 after shutdown then exit, 1 for an exit
    // without a shutdown.
    int exit_status() const { return shutdown_ ? 0 : 1; }
    PositionEncoding encoding() const { return encoding_; }

private:
    struct Document;
    class Handler;
    friend class Handler;

    Settings settings_;
    PositionEncoding encoding_ = PositionEncoding::utf16;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
    bool snippets_ = false;
    bool hierarchical_symbols_ = false;
    bool prepare_rename_ = false;
    std::map<std::string, std::unique_ptr<Document>> docs_;
    HeaderCache headers_;
    FrameReader reader_;
};

// The program: serves the protocol on the two descriptors until exit or the
// end of input; returns the exit status.
int serve(int in_fd, int out_fd, Settings settings);

}  // namespace q9ls
