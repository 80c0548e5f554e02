// The trace line of a host-service call: its arguments by value, read by the
// service's shape (service_table.h): structures as their members, arrays as
// their elements, written outputs after the call behind "->".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace q9host {

class Machine;
struct ServiceCall;

class CallTrace {
public:
    // Formats what the service reads, before the call changes anything.
    CallTrace(Machine& m, const char* shape, const ServiceCall& k);
    // The arguments with what the call wrote, joined with ", ".
    std::string finish(const ServiceCall& k, int32_t result);

private:
    struct Token {
        char dir = ' ';     // ' ' read, '>' written, '^' both
        std::string type;
        char count = 0;     // 0 one value; 'k' param, 'r' result, 'm' result at most param, 't' triangles
        int count_param = 0;
    };
    std::string value(const Token& t, const ServiceCall& k, int index, int32_t result);
    Machine& m_;
    std::vector<Token> tokens_;
    std::vector<std::string> pieces_;
};

}  // namespace q9host
