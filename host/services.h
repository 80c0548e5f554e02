// The host services (q9...) as a recording stand-in: every call is written
// to the service trace with its arguments, and answers a neutral value unless
// the answers script supplies one.
//
// Answers script: one answer per line, `name value...`; the first value is
// the result (none for a void service), the following ones fill the
// service's output parameters in order (a point takes two numbers, a buffer
// one "string"). Answers for one service are used in the order written.
// Lines starting with '#' are comments.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace q9host {

class Machine;
class SysCall;

struct AnswerValue {
    bool is_string = false;
    std::string text;
    double number = 0;
};

class HostServices {
public:
    explicit HostServices(Machine& m) : m_(m) {}
    bool load_answers(const std::string& text, const std::string& file_name, std::string& error);
    void call(SysCall& c);

private:
    bool neutral(SysCall& c, const std::vector<int64_t>& raw, const std::vector<double>& dbl,
                 std::string& result);
    Machine& m_;
    std::map<std::string, std::deque<std::vector<AnswerValue>>> answers_;
    std::map<std::string, std::string> profile_;
    int32_t next_object_ = 1;
};

// Splits one script line into its name and values; false on a syntax error
// (`bad` names the token).
bool parse_answer_line(const std::string& line, std::string& name,
                       std::vector<AnswerValue>& values, std::string& bad);

}  // namespace q9host
