// The strict answers-script reader and the taking of answers: see answers.h.
#include "answers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model_msg.h"
#include "sysfunc_table.h"

namespace q9model {

namespace {

// Reads an answers script line by line into three lists (service answers, dialog events and picks)
// and hands their entries out again in script order. Each line is split into tokens, then checked
// against the service's signature in q9::kSysFuncs or the shape of its event word; the first error
// ends the reading and leaves an empty script. Taking an entry marks it used, which is what
// unused() goes by. The writers of event and pick lines produce the syntax that the reader
// accepts.
constexpr int32_t kFirstService = 1000;  // numbers below are the C library
constexpr int kMaxItemNumber = 256;      // IDC_...1 to IDC_...256

struct Token {
    bool is_string = false;
    std::string text;  // a string's contents, or the bare token
    std::string raw;   // as written, for messages
};

// Each event line's word and the values it takes (see values_of): the dialog
// bar's events in EventKind's order, then the two answers to a pick.
struct EventSyntax {
    const char* word;
    const char* shape;
};
// The order matters: the reader casts a position in this table to an EventKind, and the writer
// indexes the table by kind.
constexpr EventSyntax kDialogEvents[] = {{"@click", "t"}, {"@edit", "ts"}, {"@check", "ti"}, {"@choose", "ti"},
                                         {"@close", ""}};
// Two coordinates, then an object handle that may be left out.
constexpr EventSyntax kPicked{"@pick", "nn|i"};
constexpr EventSyntax kCancelled{"@cancel", ""};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits a line into tokens; false on a string without its closing quote
// (bad then holds the rest of the line).
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& bad)
{
    size_t i = 0;
    for (;;) {
        while (i < line.size() && is_space(line[i])) ++i;
        // A # starts a comment only where a token could begin, so a#b stays one token. A # at the
        // very start becomes the first token, and line() skips the line on seeing it.
        if (i >= line.size() || (line[i] == '#' && !out.empty())) return true;
        Token t;
        size_t start = i;
        // The first word is never read as a string, so its text has at least one character and
        // line() may look at text[0].
        if (line[i] == '"' && !out.empty()) {
            t.is_string = true;
            ++i;
            while (i < line.size() && line[i] != '"') {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    // Any other escaped character stands for itself, which covers \" and \\.
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
                }
                t.text += c;
            }
            if (i >= line.size()) {
                bad = std::string(line.substr(start));
                return false;
            }
            // No space is needed after the closing quote: "a"b gives the string a and then the
            // bare token b.
            ++i;
        } else {
            while (i < line.size() && !is_space(line[i])) ++i;
            t.text = std::string(line.substr(start, i - start));
        }
        t.raw = std::string(line.substr(start, i - start));
        out.push_back(std::move(t));
    }
}

bool number_of(const Token& t, double& v)
{
    // A quoted number is still a string, so "5" in quotes is not accepted where a number is due.
    if (t.is_string || t.text.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.text.c_str(), &end);
    // The whole token must be used up, so 1x fails, as do inf, nan and 1e999, which overflows to
    // infinity.
    return *end == 0 && std::isfinite(v);
}

// 3.0 passes and 3.5 does not. The range test is what lets callers cast the value to int32_t.
bool is_int(double v) { return v == std::floor(v) && v >= INT32_MIN && v <= INT32_MAX; }

// The host services by name, for the line's first word: the C library's
// functions are not answered.
const q9::SysFunc* service_named(std::string_view name, size_t& index)
{
    const q9::SysFunc* f = q9::find_sysfunc_named(name);
    if (!f || f->number < kFirstService) return nullptr;
    // The row's position in the table also serves as the index into by_service_.
    index = static_cast<size_t>(f - q9::kSysFuncs);
    return f;
}

}  // namespace

// Accepts an item by name or by number: IDC_CHECK12 and 3012 both give 3012.
std::optional<int32_t> item_id(std::string_view token)
{
    static const struct {
        const char* prefix;
        int32_t base;
    } kinds[] = {{"IDC_EDIT", 1000}, {"IDC_RADIO", 2000}, {"IDC_CHECK", 3000}, {"IDC_LIST", 4000}, {"IDC_BUTTON", 5000}};
    auto digits = [](std::string_view s, int64_t limit) -> std::optional<int64_t> {
        // At most ten digits keeps v well inside int64_t, so the limit can be tested after the
        // loop. Leading zeros are refused, though a plain 0 is allowed.
        if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
        int64_t v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        if (v > limit) return std::nullopt;
        return v;
    };
    for (const auto& k : kinds) {
        size_t n = std::strlen(k.prefix);
        if (token.substr(0, n) != k.prefix) continue;
        auto v = digits(token.substr(n), kMaxItemNumber);
        // Once a prefix has matched, a bad number is final: IDC_EDIT0 and IDC_EDIT257 are refused,
        // not tried as something else.
        if (!v || *v < 1) return std::nullopt;
        return k.base + static_cast<int32_t>(*v);
    }
    auto v = digits(token, INT32_MAX);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
}

struct AnswersParser {
    AnswersLoad& load;
    int line_no = 0;

    // Returns false so that a caller can record the error and give up in one return statement.
    bool fail(AnswersError e, std::string token)
    {
        load.error = e;
        load.line = line_no;
        load.token = std::move(token);
        return false;
    }

    // Matches the values to the service's signature: first the result, if it has one, then the
    // arguments that the service fills in. With result i and one Q parameter, the values 1 2.5 3
    // give the result 1 and the pair 2.5, 3.
    bool service_line(const std::vector<Token>& tokens)
    {
        const std::string& name = tokens[0].text;
        size_t index = 0;
        const q9::SysFunc* sig = service_named(name, index);
        if (!sig) return fail(AnswersError::unknown_service, name);
        std::vector<AnswerValue> values;
        for (size_t i = 1; i < tokens.size(); ++i) {
            AnswerValue v;
            v.is_string = tokens[i].is_string;
            v.text = tokens[i].text;
            // Only a string can be quoted text; a bare word that is not a number is an error here,
            // before any kinds are compared.
            if (!v.is_string && !number_of(tokens[i], v.number)) return fail(AnswersError::unreadable, tokens[i].raw);
            values.push_back(std::move(v));
        }
        // Token 0 is the service's name, so value k was written as token k + 1.
        auto raw = [&](size_t k) { return tokens[k + 1].raw; };
        size_t k = 0;
        if (sig->result != 'v') {
            if (values.empty()) return fail(AnswersError::missing, name);
            if (values[0].is_string || ((sig->result == 'i' || sig->result == 'o') && !is_int(values[0].number)))
                return fail(AnswersError::wrong_kind, raw(0));
            k = 1;
        }
        // The walk stops when the values run out, so trailing arguments may be left unanswered.
        for (const char* p = sig->params; *p && k < values.size(); ++p) {
            switch (*p) {
            case 'Q':
                // A Q needs both of its numbers: one alone is an error, unlike none at all.
                if (k + 1 >= values.size()) return fail(AnswersError::missing, name);
                for (size_t j = k; j < k + 2; ++j)
                    if (values[j].is_string) return fail(AnswersError::wrong_kind, raw(j));
                k += 2;
                break;
            case 'b':
                if (!values[k].is_string) return fail(AnswersError::wrong_kind, raw(k));
                ++k;
                break;
            case 'D':
            case 'I':
                // Takes all the values that remain, so no parameter after it can get one.
                for (; k < values.size(); ++k)
                    if (values[k].is_string || (*p == 'I' && !is_int(values[k].number)))
                        return fail(AnswersError::wrong_kind, raw(k));
                break;
            default: break;  // an argument the service only reads
            }
        }
        // Values are left over only when the signature had no place for them.
        if (k < values.size()) return fail(AnswersError::too_many, name);
        AnswersScript& s = load.script;
        // The index is noted before the push, when the list's size is still the position the new
        // answer will get.
        s.by_service_[index].push_back(static_cast<uint32_t>(s.answers_.size()));
        s.answers_.push_back({{sig->number, std::move(values), line_no}, line_no, name});
        return true;
    }

    // An event's values: `shape` has one letter per value: t item, s string,
    // n number, i integer; letters after '|' may be left out.
    bool values_of(const std::vector<Token>& tokens, const char* shape, std::vector<double>& nums, std::string& text,
                   int32_t& id)
    {
        const std::string& word = tokens[0].text;
        size_t k = 1;
        bool optional = false;
        for (const char* p = shape; *p; ++p) {
            if (*p == '|') {
                optional = true;
                continue;
            }
            if (k >= tokens.size()) {
                // For nn|i, "@pick 1 2" ends here without an object, while "@pick 1" runs out
                // before the bar and is reported as missing a value.
                if (optional) break;
                return fail(AnswersError::missing, word);
            }
            const Token& t = tokens[k++];
            double v = 0;
            if (*p == 't') {
                // An item must be a bare token; a quoted one is refused even if its text would be
                // a valid name.
                auto got = t.is_string ? std::nullopt : item_id(t.text);
                if (!got) return fail(AnswersError::bad_item, t.raw);
                id = *got;
            } else if (*p == 's') {
                if (!t.is_string) return fail(AnswersError::wrong_kind, t.raw);
                text = t.text;
            } else if (t.is_string) {
                return fail(AnswersError::wrong_kind, t.raw);
            } else if (!number_of(t, v)) {
                return fail(AnswersError::unreadable, t.raw);
            } else if (*p == 'i' && !is_int(v)) {
                return fail(AnswersError::wrong_kind, t.raw);
            } else {
                nums.push_back(v);
            }
        }
        if (k < tokens.size()) return fail(AnswersError::too_many, word);
        return true;
    }

    bool event_line(const std::vector<Token>& tokens)
    {
        const std::string& word = tokens[0].text;
        std::vector<double> nums;
        std::string text;
        int32_t id = 0;
        AnswersScript& s = load.script;
        if (word == kPicked.word || word == kCancelled.word) {
            Pick p;
            p.picked = word == kPicked.word;
            if (!values_of(tokens, p.picked ? kPicked.shape : kCancelled.shape, nums, text, id)) return false;
            // Both numbers are there, since values_of() fails when a required one is missing.
            if (p.picked) p.p = {nums[0], nums[1]};
            // A third number exists only if the object was written; otherwise obj keeps its
            // default.
            if (nums.size() > 2) p.obj = static_cast<Handle>(nums[2]);
            s.picks_.push_back({p, line_no, word});
            return true;
        }
        const auto* e = std::find_if(std::begin(kDialogEvents), std::end(kDialogEvents),
                                     [&](const EventSyntax& x) { return word == x.word; });
        if (e == std::end(kDialogEvents)) return fail(AnswersError::unknown_event, word);
        if (!values_of(tokens, e->shape, nums, text, id)) return false;
        Event ev;
        ev.kind = static_cast<EventKind>(e - std::begin(kDialogEvents));
        ev.id = id;
        ev.text = std::move(text);
        // The shape of these two kinds asks for one integer, so nums[0] exists and fits an
        // int32_t.
        if (ev.kind == EventKind::check || ev.kind == EventKind::choose) ev.value = static_cast<int32_t>(nums[0]);
        s.events_.push_back({std::move(ev), line_no, word});
        return true;
    }

    bool line(std::string_view text)
    {
        std::vector<Token> tokens;
        std::string bad;
        if (!tokenize(text, tokens, bad)) return fail(AnswersError::unreadable, bad);
        if (tokens.empty() || tokens[0].text[0] == '#') return true;
        return tokens[0].text[0] == '@' ? event_line(tokens) : service_line(tokens);
    }
};

// The inverse of the string reading in tokenize(). A newline has to be escaped, because the script
// is cut into lines before quotes are looked at.
std::string script_string(const std::string& bytes)
{
    std::string s = "\"";
    for (char c : bytes) {
        switch (c) {
        case '\\': s += "\\\\"; break;
        case '"': s += "\\\""; break;
        case '\n': s += "\\n"; break;
        case '\t': s += "\\t"; break;
        case '\0': s += "\\0"; break;
        default: s += c;
        }
    }
    return s + "\"";
}

std::string script_number(double v)
{
    char buf[40];
    // The test for zero turns -0.0 into 0, so that "-0" is never written.
    std::snprintf(buf, sizeof buf, "%.17g", v == 0 ? 0.0 : v);  // 17 digits read back the same double
    return buf;
}

std::string event_line(const Event& e, QuoteText quote)
{
    std::string s = kDialogEvents[static_cast<size_t>(e.kind)].word;
    // A close event names no item, so the word is the whole line.
    if (e.kind == EventKind::close) return s;
    s += ' ' + std::to_string(e.id);
    // The caller supplies the quoting of the text; the other fields are plain integers.
    if (e.kind == EventKind::edit) s += ' ' + quote(e.text);
    if (e.kind == EventKind::check || e.kind == EventKind::choose) s += ' ' + std::to_string(e.value);
    return s;
}

std::string pick_line(const Pick& p, bool with_object)
{
    if (!p.picked) return kCancelled.word;
    std::string s = std::string(kPicked.word) + ' ' + script_number(p.p.x) + ' ' + script_number(p.p.y);
    if (with_object) s += ' ' + std::to_string(p.obj);
    return s;
}

AnswersLoad parse_answers(std::string_view text)
{
    AnswersLoad load;
    AnswersParser parser{load};
    size_t pos = 0;
    while (pos < text.size()) {
        // Lines are counted from 1, and the last one needs no newline. A carriage return before
        // the newline counts as a space between tokens.
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        ++parser.line_no;
        if (!parser.line(text.substr(pos, nl - pos))) {
            load.script = AnswersScript{};  // nothing of a bad script is used
            return load;
        }
        pos = nl + 1;
    }
    return load;
}

// Both lists have one entry per row of q9::kSysFuncs, so a row's position can index either.
AnswersScript::AnswersScript()
    : by_service_(static_cast<size_t>(q9::kSysFuncCount)), next_(static_cast<size_t>(q9::kSysFuncCount))
{
}

// Each service has its own queue. If the script answers A, B, A, then by_service_ holds 0 and 2
// for A, and its second call gets entry 2 whether or not B was called. Returns null for an unknown
// service or an empty queue; otherwise the pointer leads into the script's own list and must not
// outlive it.
const Answer* AnswersScript::take(int32_t service)
{
    const q9::SysFunc* sig = q9::find_sysfunc(service);
    if (!sig) return nullptr;
    size_t index = static_cast<size_t>(sig - q9::kSysFuncs);
    if (next_[index] >= by_service_[index].size()) return nullptr;
    Entry<Answer>& e = answers_[by_service_[index][next_[index]++]];
    e.used = true;
    return &e.value;
}

// Events come in script order, as copies, and nullopt means that none are left.
std::optional<Event> AnswersScript::take_event()
{
    if (next_event_ >= events_.size()) return std::nullopt;
    Entry<Event>& e = events_[next_event_++];
    e.used = true;
    return e.value;
}

// Picks have a position of their own, so taking one does not move the events on.
std::optional<Pick> AnswersScript::take_pick()
{
    if (next_pick_ >= picks_.size()) return std::nullopt;
    Entry<Pick>& e = picks_[next_pick_++];
    e.used = true;
    return e.value;
}

std::vector<UnusedAnswer> AnswersScript::unused() const
{
    std::vector<UnusedAnswer> out;
    auto collect = [&](const auto& list) {
        for (const auto& e : list)
            if (!e.used) out.push_back({e.line, e.what});
    };
    collect(answers_);
    collect(events_);
    collect(picks_);
    // The entries were gathered list by list, so sorting puts them back in script order. A line
    // makes at most one entry, so no two compare equal.
    std::sort(out.begin(), out.end(), [](const UnusedAnswer& a, const UnusedAnswer& b) { return a.line < b.line; });
    return out;
}

namespace {

// A message of the table with its values put in (printf conversions).
template <class... Values>
std::string printf_text(const char* fmt, Values... values)
{
    const int len = std::snprintf(nullptr, 0, fmt, values...);
    // A negative length from snprintf counts as 0, which gives an empty text; the extra byte is
    // for the terminating zero.
    std::string out(static_cast<size_t>(std::max(len, 0)) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, values...);
    out.resize(static_cast<size_t>(std::max(len, 0)));
    return out;
}

// Picks the language by a variable called japanese, which must be in scope where the macro is
// used.
#define MODEL_MSG(name) (japanese ? ::q9msg::model_##name##_ja : ::q9msg::model_##name##_en)

}  // namespace

std::string AnswersLoad::message(std::string_view file_name, bool japanese) const
{
    const char* text = "";
    switch (error) {
    case AnswersError::none: return "";
    case AnswersError::unreadable: text = MODEL_MSG(answers_unreadable); break;
    case AnswersError::unknown_service: text = MODEL_MSG(answers_unknown); break;
    case AnswersError::unknown_event: text = MODEL_MSG(answers_unknown_event); break;
    case AnswersError::too_many: text = MODEL_MSG(answers_too_many); break;
    case AnswersError::missing: text = MODEL_MSG(answers_missing); break;
    case AnswersError::wrong_kind: text = MODEL_MSG(answers_wrong_kind); break;
    case AnswersError::bad_item: text = MODEL_MSG(answers_bad_item); break;
    }
    std::string file(file_name);
    // Formatted in two steps: the token goes into the error's own text, and the result into the
    // line with file and number. The token is passed only as a value, so a percent sign in it is
    // printed as it stands.
    return printf_text(MODEL_MSG(answers_error), file.c_str(), line, printf_text(text, token.c_str()).c_str());
}

std::string unused_message(const UnusedAnswer& u, std::string_view file_name, bool japanese)
{
    // A string_view need not end in a zero, which %s relies on, hence the copy.
    std::string file(file_name);
    return printf_text(MODEL_MSG(answers_unused), file.c_str(), u.line, u.what.c_str());
}

}  // namespace q9model
