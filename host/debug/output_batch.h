// The macro's output and the service trace gathered into few large output
// events instead of one per line: text is kept in the order it was written,
// one piece per run of a category, and handed out at line ends, or at whole
// CP932 characters for a line too long to wait for.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace q9debug {

// Bytes gathered before they are sent without waiting for the timer.
inline constexpr size_t kOutputChunk = 64u << 10;

// One output event's worth: its category and its bytes (CP932).
struct OutputPiece {
    std::string category, text;
};

class OutputBatch {
public:
    // Adds text of a category after what is held. True when the batch now
    // holds kOutputChunk bytes or more (time to take its lines).
    bool add(const std::string& category, std::string_view text);
    enum class Take {
        lines,  // up to the last line end (a long line: its whole characters)
        all,    // everything: before a stop or the end
    };
    // The pieces to send now, in the order they were written; the rest
    // stays.
    std::vector<OutputPiece> take(Take how);
    bool empty() const { return pieces_.empty() && held_.empty(); }
    // True when a line end waits to be sent.
    bool has_line_end() const { return line_ends_ > 0; }

private:
    std::vector<OutputPiece> pieces_;
    size_t bytes_ = 0;
    size_t line_ends_ = 0;  // line ends in pieces_
    // Per category: a lead byte the category's last piece ended in, when
    // another category's text came before its second byte did.
    std::map<std::string, std::string> held_;
};

// The length of text's first bytes that hold whole CP932 characters
// (without a lead byte at its end whose second byte is still to come).
size_t whole_characters(std::string_view text);

}  // namespace q9debug
