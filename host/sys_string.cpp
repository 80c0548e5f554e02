// String and memory functions on checked VM memory.
#include <cstring>

#include "sys_tables.h"

namespace q9host {

namespace {

// Runs the macro's string and memory calls on addresses in VM memory. Most strings are copied into
// a host string first and worked on there, and an offset found in the copy is added to the VM
// address to give the result; the block functions work on checked pointers directly. Counts are
// read as unsigned, so -1 means 4294967295. strtok alone keeps state between calls, in the
// machine's library data.
uint32_t count_arg(SysCall& c) { return static_cast<uint32_t>(c.i32()); }

// The string at s, but at most n bytes of it (strncpy, strncat); every byte
// read is checked, so an unterminated source stops at the first bad address.
std::string load_prefix(SysCall& c, uint32_t s, uint32_t n)
{
    std::string t;
    for (uint32_t i = 0; i < n; ++i) {
        // Bytes are checked one at a time, because the terminator may come long before n and the
        // memory after it need not exist.
        char ch = static_cast<char>(*c.m.ptr(s + i, 1));
        if (!ch) break;
        t += ch;
    }
    return t;
}

void sys_memcmp(SysCall& c)
{
    uint32_t a = c.ptr(), b = c.ptr(), n = count_arg(c);
    // A count of 0 compares equal without looking at either address. The answer is cut to -1, 0 or
    // 1, since memcmp promises only a sign.
    int r = n ? std::memcmp(c.m.ptr(a, n), c.m.ptr(b, n), n) : 0;
    c.ret_int(r < 0 ? -1 : r > 0 ? 1 : 0);
}

// memcpy and memmove both copy as memmove does: overlapping copies are safe.
void sys_memmove(SysCall& c)
{
    uint32_t d = c.ptr(), s = c.ptr(), n = count_arg(c);
    if (n) {
        uint8_t* src = c.m.ptr(s, n);
        std::memmove(c.m.ptr(d, n), src, n);
    }
    c.ret_ptr(d);
}

void sys_memset(SysCall& c)
{
    uint32_t d = c.ptr();
    int v = c.i32();
    uint32_t n = count_arg(c);
    if (n) std::memset(c.m.ptr(d, n), static_cast<unsigned char>(v), n);
    c.ret_ptr(d);
}

void sys_strcpy(SysCall& c)
{
    uint32_t d = c.ptr(), s = c.ptr();
    std::string t = c.m.load_string(s);
    c.m.store_bytes(d, t.c_str(), t.size() + 1);
    c.ret_ptr(d);
}

void sys_strncpy(SysCall& c)
{
    uint32_t d = c.ptr(), s = c.ptr(), n = count_arg(c);
    std::string t = load_prefix(c, s, n);
    // Short sources are padded with zeros and long ones get no terminator: "abc" with n = 5 stores
    // abc and two zeros, with n = 3 only abc.
    t.resize(n, '\0');
    c.m.store_bytes(d, t.data(), n);
    c.ret_ptr(d);
}

void sys_strcat(SysCall& c)
{
    uint32_t d = c.ptr(), s = c.ptr();
    // The source is copied out before the destination's end is overwritten, so appending a string
    // to itself doubles it once.
    std::string t = c.m.load_string(s);
    uint32_t end = d + c.m.string_length(d);
    c.m.store_bytes(end, t.c_str(), t.size() + 1);
    c.ret_ptr(d);
}

void sys_strncat(SysCall& c)
{
    uint32_t d = c.ptr(), s = c.ptr(), n = count_arg(c);
    std::string t = load_prefix(c, s, n);
    uint32_t end = d + c.m.string_length(d);
    // Up to n + 1 bytes are written, because the terminator is always added.
    c.m.store_bytes(end, t.c_str(), t.size() + 1);
    c.ret_ptr(d);
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

void sys_strcmp(SysCall& c)
{
    std::string a = c.m.load_string(c.ptr());
    std::string b = c.m.load_string(c.ptr());
    c.ret_int(sign(std::strcmp(a.c_str(), b.c_str())));
}

void sys_strncmp(SysCall& c)
{
    uint32_t a = c.ptr(), b = c.ptr(), n = count_arg(c);
    for (uint32_t i = 0; i < n; ++i) {
        unsigned char x = *c.m.ptr(a + i, 1), y = *c.m.ptr(b + i, 1);
        if (x != y) return c.ret_int(x < y ? -1 : 1);
        if (!x) break;
    }
    c.ret_int(0);
}

void sys_strchr(SysCall& c)
{
    uint32_t s = c.ptr();
    char ch = static_cast<char>(c.i32());
    std::string t = c.m.load_string(s);
    // The terminator is not part of the host string, so a search for 0 is answered with its
    // address directly.
    if (ch == 0) return c.ret_ptr(s + static_cast<uint32_t>(t.size()));
    size_t at = t.find(ch);
    c.ret_ptr(at == std::string::npos ? 0 : s + static_cast<uint32_t>(at));
}

void sys_strrchr(SysCall& c)
{
    uint32_t s = c.ptr();
    char ch = static_cast<char>(c.i32());
    std::string t = c.m.load_string(s);
    if (ch == 0) return c.ret_ptr(s + static_cast<uint32_t>(t.size()));
    size_t at = t.rfind(ch);
    c.ret_ptr(at == std::string::npos ? 0 : s + static_cast<uint32_t>(at));
}

void sys_strcspn(SysCall& c)
{
    std::string s = c.m.load_string(c.ptr());
    std::string set = c.m.load_string(c.ptr());
    c.ret_int(static_cast<int32_t>(std::strcspn(s.c_str(), set.c_str())));
}

void sys_strspn(SysCall& c)
{
    std::string s = c.m.load_string(c.ptr());
    std::string set = c.m.load_string(c.ptr());
    c.ret_int(static_cast<int32_t>(std::strspn(s.c_str(), set.c_str())));
}

void sys_strpbrk(SysCall& c)
{
    uint32_t sa = c.ptr();
    std::string s = c.m.load_string(sa);
    std::string set = c.m.load_string(c.ptr());
    size_t at = s.find_first_of(set);
    c.ret_ptr(at == std::string::npos ? 0 : sa + static_cast<uint32_t>(at));
}

void sys_strstr(SysCall& c)
{
    uint32_t sa = c.ptr();
    std::string s = c.m.load_string(sa);
    std::string needle = c.m.load_string(c.ptr());
    // An empty needle is found at offset 0, which returns the start of the string.
    size_t at = s.find(needle);
    c.ret_ptr(at == std::string::npos ? 0 : sa + static_cast<uint32_t>(at));
}

void sys_strtok(SysCall& c)
{
    uint32_t s = c.ptr();
    std::string delims = c.m.load_string(c.ptr());
    // strtok keeps its position as a VM address between calls.
    uint32_t& next = c.m.lib().strtok_next;
    // With "a,b" at 1000 and "," as the delimiter, the first call puts 0 at 1001, sets next to
    // 1002 and returns 1000. The second, with s = 0, finds no further delimiter, clears next and
    // returns 1002; the third returns 0.
    uint32_t at = s ? s : next;
    if (!at) return c.ret_int(0);
    std::string rest = c.m.load_string(at);
    size_t start = rest.find_first_not_of(delims);
    if (start == std::string::npos) {
        next = 0;
        return c.ret_int(0);
    }
    size_t end = rest.find_first_of(delims, start);
    if (end == std::string::npos) {
        next = 0;
    } else {
        *c.m.ptr(at + static_cast<uint32_t>(end), 1) = 0;
        next = at + static_cast<uint32_t>(end) + 1;
    }
    c.ret_ptr(at + static_cast<uint32_t>(start));
}

void sys_strlen(SysCall& c) { c.ret_int(static_cast<int32_t>(c.m.string_length(c.ptr()))); }

}  // namespace

const SysEntry kStringFunctions[] = {
    {401, sys_memcmp},  {402, sys_memmove}, {403, sys_memmove}, {404, sys_memset},
    {405, sys_strcpy},  {406, sys_strncpy}, {407, sys_strcat},  {408, sys_strncat},
    {409, sys_strcmp},  {410, sys_strncmp}, {411, sys_strchr},  {412, sys_strcspn},
    {413, sys_strpbrk}, {414, sys_strrchr}, {415, sys_strspn},  {416, sys_strstr},
    {417, sys_strtok},  {418, sys_strlen},  {0, nullptr},
};

}  // namespace q9host
