// The answers script, read strictly: service lines `name value...` (the
// result first, then the service's output arguments in order; strings in
// double quotes, '#' starts a comment) and event lines starting with '@'
// for the dialog bar and the picks. A line whose values do not fit the
// service is an error naming the line. Answers are taken as the run asks for
// them; what the run never took can be listed afterwards.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_bar.h"
#include "types.h"

namespace q9model {

struct AnswerValue {
    bool is_string = false;
    std::string text;
    double number = 0;
};

struct Answer {
    int32_t service = 0;  // the host service's number
    std::vector<AnswerValue> values;
    int line = 0;
};

// What q9GetPoint and q9GetXPoint get from the user.
struct Pick {
    bool picked = false;  // false: the user cancelled (right-click)
    Point p;
    Handle obj = 0;       // q9GetXPoint's object, 0 when the line names none
    bool operator==(const Pick&) const = default;
};

enum class AnswersError {
    none,
    unreadable,     // a value that is neither a number nor a closed string
    unknown_service,
    unknown_event,
    too_many,       // more values than the service or event takes
    missing,        // no result, half a point, an event without its values
    wrong_kind,     // a string for a number, a fraction for an integer, or the reverse
    bad_item,       // an event's item is neither a number nor an IDC_ name of the header
};

// A line the run never took.
struct UnusedAnswer {
    int line = 0;
    std::string what;  // the service's name, or the event word with its '@'
};

class AnswersScript {
public:
    AnswersScript();
    // The next answer for the service, nullptr when none is left.
    const Answer* take(int32_t service);
    std::optional<Event> take_event();
    std::optional<Pick> take_pick();
    std::vector<UnusedAnswer> unused() const;  // in line order
    bool empty() const { return answers_.empty() && events_.empty() && picks_.empty(); }

private:
    friend struct AnswersParser;
    template <class T>
    struct Entry {
        T value;
        int line = 0;
        std::string what;
        bool used = false;
    };
    std::vector<Entry<Answer>> answers_;
    std::vector<std::vector<uint32_t>> by_service_;  // per table index: its answers in order
    std::vector<size_t> next_;                        // per table index: the next one to take
    std::vector<Entry<Event>> events_;
    size_t next_event_ = 0;
    std::vector<Entry<Pick>> picks_;
    size_t next_pick_ = 0;
};

struct AnswersLoad {
    AnswersScript script;
    AnswersError error = AnswersError::none;
    int line = 0;       // of the error
    std::string token;  // what the message names
    bool ok() const { return error == AnswersError::none; }
    // "file line N: text" in English or Japanese (CP932).
    std::string message(std::string_view file_name, bool japanese) const;
};

AnswersLoad parse_answers(std::string_view text);

// The report line for one unused answer.
std::string unused_message(const UnusedAnswer& u, std::string_view file_name, bool japanese);

// Writing the script, for whoever records a session: what these write the
// reader above reads back to the same values.
//
// A string in double quotes, with the backslash, the quote, newline, tab and
// the zero byte escaped (the escapes the reader knows); other bytes as they are.
std::string script_string(const std::string& bytes);
// A number that reads back to the same double; -0 is written as 0.
std::string script_number(double v);
// An event's line, without its newline: `@click ID`, `@edit ID "text"`,
// `@check ID 0|1`, `@choose ID N` or `@close`. `quote` writes the edit's
// text; the service trace passes its own, so that every string of the trace
// keeps the trace's one form.
using QuoteText = std::string (*)(const std::string&);
std::string event_line(const Event& e, QuoteText quote = script_string);
// A pick's line, without its newline: `@pick X Y`, with the object for
// q9GetXPoint, or `@cancel`.
std::string pick_line(const Pick& p, bool with_object);

// An item identifier as an event line writes it: a decimal number, or an
// IDC_EDITn, IDC_RADIOn, IDC_CHECKn, IDC_LISTn or IDC_BUTTONn (n from 1 to 256).
std::optional<int32_t> item_id(std::string_view token);

}  // namespace q9model
