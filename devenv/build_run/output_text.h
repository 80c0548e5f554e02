// The output pane's text: tool messages and build lines appended in CP932
// bytes, an LF in a piece ending its line, trimmed at the front so the text
// stays near 49152 bytes; and the jump from a message line ("file 12: ...")
// to a line of the source.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q9dev {

inline constexpr std::size_t kOutputLimit = 49152;
inline constexpr std::size_t kOutputTrim = 12288;
inline constexpr std::size_t kJumpLineBytes = 256;  // bytes of a line the jump looks at

class OutputText {
public:
    struct Appended {
        bool trimmed = false;  // the front was cut: show text() anew
        std::string piece;     // otherwise: add this to the end of what is shown
    };

    // Appends a piece (CP932). Before it, when the text would pass 49152
    // bytes, the first max(piece size, 12288) bytes go, never half of a
    // double-byte character. Each LF becomes a line end; the rest after the
    // last LF continues the last line.
    Appended append(std::string_view piece);
    void clear()
    {
        text_.clear();
        line_ends_ = 0;
    }

    // The text with LF line ends. Its size counts a line end as two bytes,
    // as the pane counts CR LF.
    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size() + line_ends_; }

private:
    std::string text_;
    std::size_t line_ends_ = 0;
};

// The source line a message line names: the line is read as a word, white
// space, a decimal number (and a colon), as "sample.c 12: ..." gives 12.
// None when no number is there or it is 0. Only the first 256 bytes count.
std::optional<long long> jump_line_number(std::string_view line);

// Larger numbers name no line of any source the editor holds.
inline constexpr long long kMaxLineNumber = 100000000;

// The 1-based source line a line of the output names, or 0: a tool message
// "name N: text" (as jump_line_number reads it, up to kMaxLineNumber) or a
// run-time error of q9run "... (line N): text" / "... (N行): text". Only
// the first 256 bytes count.
int message_line_number(std::string_view cp932_line);

// The 0-based editor line for a jump, when the line names an existing line
// of a text with line_count lines.
std::optional<int> jump_target(std::string_view line, int line_count);
// The same for a line number message_line_number gave.
std::optional<int> jump_target(int line_number, int line_count);

// The index of the next (forward) or previous line, after / before line
// from, that names a source line; none past the ends.
std::optional<int> next_message_line(const std::vector<std::string>& lines, int from, bool forward);
// The same over a text whose lines end at LF.
std::optional<int> next_message_line(std::string_view text, int from, bool forward);
// The line of a finished run's output (the pane's lines, CP932) that is its
// run-time error: the last line the runner itself wrote ("q9run: ..." or
// "q9host: ...") that names a source line. The macro's own output may look
// like a message line but never begins with a runner's name and colon, and
// stdout written late may follow the error. None when there is no such line.
std::optional<int> run_error_line(const std::vector<std::string>& lines);
// Whether a piece of a run's output (CP932, as it arrives) holds a runner's
// name and colon anywhere: once it has, a run-time error may be whole in the
// output and run_error_line is worth asking.
bool holds_runner_name(std::string_view output);

// For F8 / Shift+F8: as next_message_line, but going round at the ends, so
// from the last message line F8 goes to the first (at most once round: the
// line from itself comes last).
std::optional<int> step_message_line(const std::vector<std::string>& lines, int from, bool forward);

}  // namespace q9dev
