// Formatted and file I/O for macros: printf family, puts, the FILE functions.
#include <cstring>

#include "files.h"
#include "messages.h"
#include "printf.h"
#include "sys_tables.h"

namespace q9host {

namespace {

// Carries a macro's stream calls through to the C library's FILE functions. The handlers read
// their arguments in the macro's order, because every read moves the argument cursor, and leave
// their result in register 0. A file handle is turned into a FILE through the machine's file
// table, while buffers and strings in VM memory are reached by checked access. An unknown handle
// ends in fail, and the callers use the stream without a null test, so they count on fail not
// returning. The table at the end binds the handlers to their numbers.
FILE* file_arg(SysCall& c)
{
    uint32_t h = c.ptr();
    FILE* f = c.m.files().stream(h);
    if (!f) c.m.fail(format(Q9MSG(rt_bad_file), c.name(), h));
    return f;
}

FILE* out_stream(SysCall& c) { return c.m.files().stream(kStdoutHandle); }

// Empty text skips fwrite and counts as 0 bytes written; a short write gives -1, which puts and
// fputs turn into EOF while printf passes it on.
int write_out(FILE* f, const std::string& s)
{
    if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f) != s.size()) return -1;
    return static_cast<int>(s.size());
}

void sys_printf(SysCall& c)
{
    uint32_t fmt = c.ptr();
    c.ret_int(write_out(out_stream(c), vm_format(c, fmt)));
}

void sys_sprintf(SysCall& c)
{
    uint32_t buf = c.ptr();
    uint32_t fmt = c.ptr();
    std::string s = vm_format(c, fmt);
    // The terminator joins the text so that one checked store writes both; the result leaves it
    // out, so "ab" stores 3 bytes and returns 2.
    s += '\0';
    c.m.store_bytes(buf, s.data(), s.size());
    c.ret_int(static_cast<int32_t>(s.size() - 1));
}

void sys_fprintf(SysCall& c)
{
    FILE* f = file_arg(c);
    uint32_t fmt = c.ptr();
    c.ret_int(write_out(f, vm_format(c, fmt)));
}

void sys_puts(SysCall& c)
{
    std::string s = c.m.load_string(c.ptr());
    s += '\n';
    c.ret_int(write_out(out_stream(c), s) < 0 ? EOF : 1);
}

void sys_putchar(SysCall& c)
{
    // Narrowing to a byte first makes -1 the character 255, so its result cannot be mistaken for
    // EOF.
    int ch = static_cast<unsigned char>(c.i32());
    c.ret_int(std::fputc(ch, out_stream(c)));
}

struct StringSource : ScanSource {
    std::string s;
    size_t pos = 0;
    int get() override { return pos < s.size() ? static_cast<unsigned char>(s[pos++]) : EOF; }
    // pos moves only when get returns a byte, so unget may follow only such a get, never one that
    // gave EOF.
    void unget(int) override { --pos; }
};

struct FileSource : ScanSource {
    FILE* f;
    explicit FileSource(FILE* file) : f(file) {}
    int get() override { return std::fgetc(f); }
    void unget(int c) override { std::ungetc(c, f); }
};

void sys_sscanf(SysCall& c)
{
    StringSource src;
    src.s = c.m.load_string(c.ptr());
    uint32_t fmt = c.ptr();
    c.ret_int(vm_scan(c, fmt, src));
}

void sys_fscanf(SysCall& c)
{
    FileSource src(file_arg(c));
    uint32_t fmt = c.ptr();
    c.ret_int(vm_scan(c, fmt, src));
}

// Modes as the C library knows them; "t" (text mode on the host machines)
// means nothing here and is dropped.
bool native_mode(const std::string& mode, std::string& out)
{
    // The first letter must be r, w or a and is kept; "r+t" becomes "r+", while "rx" is refused.
    if (mode.empty() || !std::strchr("rwa", mode[0])) return false;
    out = mode[0];
    for (size_t i = 1; i < mode.size(); ++i) {
        char m = mode[i];
        if (m == '+' || m == 'b') out += m;
        else if (m != 't') return false;
    }
    return true;
}

void sys_fopen(SysCall& c)
{
    std::string name = c.m.load_string(c.ptr());
    std::string mode = c.m.load_string(c.ptr());
    std::string native;
    if (name.empty() || !native_mode(mode, native) || !c.m.options().allow_files) return c.ret_int(0);
    FILE* f = std::fopen(name.c_str(), native.c_str());
    if (!f) return c.ret_int(0);
    // A handle of 0 means the table took no stream, so the FILE is closed here, else nothing would
    // own it, and the macro sees a plain failure to open.
    uint32_t h = c.m.files().add(f);
    if (!h) std::fclose(f);
    c.ret_ptr(h);
}

void sys_fclose(SysCall& c)
{
    uint32_t h = c.ptr();
    if (!c.m.files().stream(h)) c.m.fail(format(Q9MSG(rt_bad_file), c.name(), h));
    c.ret_int(c.m.files().close(h));
}

void sys_feof(SysCall& c) { c.ret_int(std::feof(file_arg(c)) ? 1 : 0); }

void sys_fflush(SysCall& c)
{
    uint32_t h = c.ptr();
    if (h == 0) {
        c.m.files().flush_all();
        return c.ret_int(0);
    }
    FILE* f = c.m.files().stream(h);
    if (!f) c.m.fail(format(Q9MSG(rt_bad_file), c.name(), h));
    c.ret_int(std::fflush(f));
}

void sys_fgetc(SysCall& c) { c.ret_int(std::fgetc(file_arg(c))); }

void sys_fgets(SysCall& c)
{
    uint32_t buf = c.ptr();
    int32_t n = c.i32();
    FILE* f = file_arg(c);
    if (n <= 0) return c.ret_int(0);
    c.m.ptr(buf, static_cast<uint64_t>(n));  // the whole buffer must exist
    std::string line;
    int ch = 0;
    // At most n - 1 bytes are read to leave room for the terminator: with n = 4, "abcdef" yields
    // "abc" and the next call goes on at "d".
    while (static_cast<int32_t>(line.size()) < n - 1 && (ch = std::fgetc(f)) != EOF) {
        line += static_cast<char>(ch);
        if (ch == '\n') break;
    }
    if (line.empty()) return c.ret_int(0);
    line += '\0';
    c.m.store_bytes(buf, line.data(), line.size());
    c.ret_ptr(buf);
}

void sys_fputc(SysCall& c)
{
    int ch = static_cast<unsigned char>(c.i32());
    c.ret_int(std::fputc(ch, file_arg(c)));
}

void sys_fputs(SysCall& c)
{
    std::string s = c.m.load_string(c.ptr());
    FILE* f = file_arg(c);
    c.ret_int(write_out(f, s) < 0 ? EOF : 0);
}

// Byte count of size * count, or a run-time error when the buffer is not there.
size_t io_bytes(SysCall& c, uint32_t buf, int32_t size, int32_t count)
{
    if (size <= 0 || count <= 0) return 0;
    // Widening before multiplying keeps a large product whole: 65536 * 65536 stays 4294967296
    // instead of wrapping to 0.
    uint64_t total = uint64_t(uint32_t(size)) * uint32_t(count);
    c.m.ptr(buf, total);
    return static_cast<size_t>(total);
}

// fread and fwrite: (buffer, size, count, file) -> whole items moved.
template <class Move>
void transfer_items(SysCall& c, Move move)
{
    uint32_t buf = c.ptr();
    int32_t size = c.i32();
    int32_t count = c.i32();
    FILE* f = file_arg(c);
    size_t total = io_bytes(c, buf, size, count);
    if (!total) return c.ret_int(0);
    size_t moved = move(c.m.ptr(buf, total), total, f);
    // Only whole items count: 10 bytes moved with size 4 gives 2. size is at least 1 here, since
    // io_bytes returned a total above 0.
    c.ret_int(static_cast<int32_t>(moved / static_cast<size_t>(size)));
}

void sys_fread(SysCall& c)
{
    transfer_items(c, [](uint8_t* p, size_t n, FILE* f) { return std::fread(p, 1, n, f); });
}

void sys_fwrite(SysCall& c)
{
    transfer_items(c, [](uint8_t* p, size_t n, FILE* f) { return std::fwrite(p, 1, n, f); });
}

void sys_fseek(SysCall& c)
{
    FILE* f = file_arg(c);
    int32_t offset = c.i32();
    int32_t whence = c.i32();
    if (whence < 0 || whence > 2) return c.ret_int(-1);
    c.ret_int(std::fseek(f, offset, whence) == 0 ? 0 : -1);
}

void sys_ftell(SysCall& c)
{
    long pos = std::ftell(file_arg(c));
    // A failed ftell is already -1 and passes through; a position beyond 32 bits is reported the
    // same way.
    c.ret_int(pos > INT32_MAX ? -1 : static_cast<int32_t>(pos));
}

void sys_rewind(SysCall& c)
{
    std::rewind(file_arg(c));
    c.ret_int(0);
}

void sys_ungetc(SysCall& c)
{
    int32_t ch = c.i32();
    FILE* f = file_arg(c);
    c.ret_int(ch == EOF ? EOF : std::ungetc(static_cast<unsigned char>(ch), f));
}

}  // namespace

const SysEntry kStdioFunctions[] = {
    {101, sys_printf}, {102, sys_sprintf}, {103, sys_puts},   {104, sys_putchar},
    {105, sys_sscanf}, {110, sys_fclose},  {111, sys_feof},   {112, sys_fflush},
    {113, sys_fgetc},  {114, sys_fgets},   {115, sys_fopen},  {116, sys_fprintf},
    {117, sys_fputc},  {118, sys_fputs},   {119, sys_fread},  {120, sys_fscanf},
    {121, sys_fseek},  {122, sys_ftell},   {123, sys_fwrite}, {124, sys_rewind},
    {125, sys_ungetc}, {0, nullptr},
};

}  // namespace q9host
