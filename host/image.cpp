/*
 * Reads a macro file into memory and turns its bytes into an Image, refusing input that breaks the
 * layout or the machine's limits. load_image moves one Reader through the sections in file order:
 * header, data, variable table, function table, code. Each step starts where the previous one
 * stopped, so the order cannot change. Checks across sections follow once the Image is filled, and
 * check_code needs the global_end that check_globals sets. The first failure leaves one message in
 * error and ends the chain.
 */
#include "image.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

#include "messages.h"

namespace q9host {

namespace {

constexpr size_t kMaxFileSize = 64u << 20;

// A cursor over bytes it does not own. pos never passes size, so the subtraction in has() cannot
// wrap. i32() does no bounds check itself: callers must have made sure that four bytes are left.
struct Reader {
    const uint8_t* p;
    size_t size;
    size_t pos = 0;
    bool has(size_t n) const { return size - pos >= n; }
    int32_t i32()
    {
        int32_t v = q9::load_le32(p + pos);
        pos += 4;
        return v;
    }
};

// The result is false on every call, so a check can store its message and leave in one return
// statement.
bool fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

bool truncated(std::string& error, const char* section)
{
    return fail(error, format(Q9MSG(truncated), section));
}

bool read_header(Reader& r, Image& img, std::string& error)
{
    // The buffer is zero-filled, so the bytes after the signature text must be zero in the file
    // too.
    char magic[32] = {};
    std::memcpy(magic, kObjectMagic, sizeof kObjectMagic - 1);
    if (!r.has(32) || std::memcmp(r.p + r.pos, magic, 32) != 0)
        return fail(error, Q9MSG(bad_signature));
    // 48 is the 32 signature bytes plus four 4-byte fields; r.pos still stands at the signature
    // here.
    if (!r.has(48)) return truncated(error, Q9MSG(sec_header));
    r.pos += 32;
    img.version = r.i32();
    img.main_address = r.i32();
    img.code_base = r.i32();
    img.data_base = r.i32();
    // main_address is compared with itself, so any value passes here; check_functions tests it
    // once the code size is known. Its slot keeps the index in step with the field offsets: i = 2
    // reports 32 + 4 * 2 = 40, the code base.
    const int32_t want[4] = {100, img.main_address, q9::kFirstCodeAddress, q9::kFirstDataAddress};
    const int32_t got[4] = {img.version, img.main_address, img.code_base, img.data_base};
    for (int i = 0; i < 4; ++i)
        if (got[i] != want[i])
            return fail(error, format(Q9MSG(bad_header), 32 + 4 * i, got[i], want[i]));
    return true;
}

bool read_data(Reader& r, Image& img, std::string& error)
{
    if (!r.has(4)) return truncated(error, Q9MSG(sec_data));
    int32_t n = r.i32();
    // A negative length has to be refused before the cast to size_t, which would turn it into a
    // huge count.
    if (n < 0 || n >= kDataLimit - kFirstAddress)
        return fail(error, format(Q9MSG(bad_length), Q9MSG(sec_data), n));
    if (!r.has(static_cast<size_t>(n))) return truncated(error, Q9MSG(sec_data));
    img.data.assign(r.p + r.pos, r.p + r.pos + n);
    r.pos += static_cast<size_t>(n);
    return true;
}

// One symbol table: a byte length, then records of (length, address, size,
// zero-terminated name) whose length is exactly the name's length + 13.
bool read_table(Reader& r, std::vector<Symbol>& out, const char* section, std::string& error)
{
    if (!r.has(4)) return truncated(error, section);
    int32_t total = r.i32();
    if (total < 0) return fail(error, format(Q9MSG(bad_length), section, total));
    if (!r.has(static_cast<size_t>(total))) return truncated(error, section);
    size_t end = r.pos + static_cast<size_t>(total);
    while (r.pos < end) {
        size_t start = r.pos;
        int at = static_cast<int>(start);
        // 13 bytes are the three 4-byte fields and the terminating zero, so the reads below stay
        // inside the table.
        if (end - r.pos < 13) return fail(error, format(Q9MSG(bad_record), section, at));
        int32_t len = r.i32();
        // The minimum of 14 demands a name of at least one character. A record named "main" has
        // length 4 + 13 = 17.
        if (len < 14 || static_cast<size_t>(len) > end - start)
            return fail(error, format(Q9MSG(bad_record), section, at));
        Symbol s;
        s.address = r.i32();
        s.size = r.i32();
        const char* name = reinterpret_cast<const char*>(r.p + start + 12);
        size_t name_len = static_cast<size_t>(len) - 13;
        // The name must fill its space exactly: no zero inside it, and a zero right behind it.
        if (std::memchr(name, 0, name_len) != nullptr || name[name_len] != 0 || s.size < 0)
            return fail(error, format(Q9MSG(bad_record), section, at));
        s.name.assign(name, name_len);
        // Equal addresses pass, only a step backwards fails. The binary search in function_at
        // relies on this order.
        if (!out.empty() && s.address < out.back().address)
            return fail(error, format(Q9MSG(record_order), section, s.name.c_str()));
        out.push_back(std::move(s));
        r.pos = start + static_cast<size_t>(len);
    }
    return true;
}

bool read_code(Reader& r, Image& img, std::string& error)
{
    if (!r.has(4)) return truncated(error, Q9MSG(sec_code));
    int32_t m = r.i32();
    // The length must be a whole number of 12-byte records. Zero passes here, but then no main
    // address can satisfy check_functions.
    if (m < 0 || m % kInstrSize != 0 || m / kInstrSize > kCodeSlots - kFirstAddress)
        return fail(error, format(Q9MSG(bad_length), Q9MSG(sec_code), m));
    if (!r.has(static_cast<size_t>(m))) return truncated(error, Q9MSG(sec_code));
    size_t count = static_cast<size_t>(m / kInstrSize);
    img.code.resize(count);
    for (size_t i = 0; i < count; ++i) img.code[i] = decode_instr(r.p + r.pos + i * kInstrSize);
    r.pos += static_cast<size_t>(m);
    // Code is the last section, so bytes left over mean that the file does not match its own
    // lengths.
    if (r.pos != r.size)
        return fail(error, format(Q9MSG(trailing), static_cast<int>(r.size - r.pos)));
    return true;
}

// Finds where the global area ends. Variables may not start inside the initialized data: with 100
// data bytes data_end is 356, and a variable of 8 bytes at 356 moves the end to 364. Without
// variables the area ends at data_end. Sums are 64-bit, so a large address plus size cannot
// overflow.
bool check_globals(Image& img, std::string& error, const LoadLimits& limits)
{
    int64_t end = img.data_end();
    for (const Symbol& v : img.vars) {
        int64_t last = int64_t(v.address) + v.size;
        if (v.address < img.data_end())
            return fail(error, format(Q9MSG(bad_var), v.name.c_str(), v.address, v.size));
        // The table is sorted by start, not by end, so a long variable may reach past a later one.
        end = std::max(end, last);
    }
    if (end - img.data_end() > limits.max_global_bytes)
        return fail(error, format(Q9MSG(globals_too_large),
                                  static_cast<long long>(end - img.data_end()),
                                  static_cast<long long>(limits.max_global_bytes)));
    img.global_end = end;
    return true;
}

bool check_functions(const Image& img, std::string& error)
{
    for (const Symbol& f : img.funcs)
        if (!img.is_code_address(f.address))
            return fail(error, format(Q9MSG(bad_func), f.name.c_str(), f.address));
    if (!img.is_code_address(img.main_address))
        return fail(error, format(Q9MSG(bad_main), img.main_address));
    return true;
}

// Tells whether an opcode may carry operand kind k. The caller has already refused unknown
// opcodes, so the default case sees only known ones.
bool allowed_kind(int op, int k)
{
    const bool value = k == KindChr || k == KindInt || k == KindDbl;
    switch (op) {
    case OpLoad:
        return value || k == KindStr || k == KindGl || k == KindLo || k == KindCo;
    case OpLoadSp: return k == KindNone || k == KindSp;
    case OpMov: return value || k == KindReg || k == KindSp;
    case OpStr: return k == KindPtr;
    case OpAdd:
    case OpSub: return value || k == KindPtr || k == KindSp;
    case OpCond: return value || k == KindNone;
    case OpJz:
    case OpJnz:
    case OpJmp: return k == KindInt || k == KindNone;
    case OpCall: return k == KindGl || k == KindLo || k == KindEx || k == KindCo;
    case OpPush: return value || k == KindPtr || k == KindReg;
    case OpPop: return k == KindReg;
    case OpRet:
    case OpLine: return k == KindNone;
    case OpNop: return k == KindInt || k == KindNone;
    default: return value;  // every other opcode combines values
    }
}

// Which register fields an instruction reads or writes.
bool uses_r1(const RawInstr& in)
{
    switch (in.op) {
    case OpLoadSp:
    case OpJmp:
    case OpRet:
    case OpNop:
    case OpLine: return false;
    case OpAdd:
    case OpSub: return in.kind != KindSp;
    default: return true;
    }
}

bool uses_r2(const RawInstr& in)
{
    switch (in.op) {
    case OpMov: return in.kind != KindSp;
    case OpStr:
    case OpCond: return true;
    case OpAdd:
    case OpSub: return in.kind != KindSp;
    // This range covers opcodes 16 to 31 and depends on the numbering in the enum; a new
    // two-register opcode outside it needs its own case.
    default: return in.op >= OpMul && in.op <= OpLor;
    }
}

// Returns an empty string for a valid instruction, otherwise the reason for refusing it. The
// opcode is checked first because the later messages and kind rules need a known one.
std::string check_instr(const Image& img, const RawInstr& in, int64_t last_nul)
{
    const char* name = mnemonic(in.op);
    if (!name) return format(Q9MSG(unknown_opcode), in.op);
    if (!allowed_kind(in.op, in.kind)) return format(Q9MSG(bad_kind), in.kind, name);
    if (uses_r1(in) && in.r1 >= kRegisterCount) return format(Q9MSG(bad_register), in.r1);
    if (uses_r2(in) && in.r2 >= kRegisterCount) return format(Q9MSG(bad_register), in.r2);
    // cond keeps two more register numbers in the low bytes of its operand: 0x0201 gives r3 = 1
    // and r4 = 2.
    if (in.op == OpCond) {
        if (in.r3() >= kRegisterCount) return format(Q9MSG(bad_register), in.r3());
        if (in.r4() >= kRegisterCount) return format(Q9MSG(bad_register), in.r4());
    }
    const int32_t v = in.operand;
    switch (in.op) {
    case OpJz:
    case OpJnz:
    case OpJmp:
        if (!img.is_code_address(v)) return format(Q9MSG(bad_target), v);
        break;
    case OpStr:
        if (v < 0) return format(Q9MSG(bad_count), v);
        break;
    case OpPush:
        if (in.kind == KindPtr && v < 0) return format(Q9MSG(bad_count), v);
        break;
    case OpLoad:
    case OpCall:
        // A string must have a zero at or after its start within the data, or reading it would run
        // past the end. If the last zero is at 263, address 260 passes and 264 fails.
        if (in.kind == KindStr && (v < kFirstAddress + 2 || v >= img.data_end() || v > last_nul))
            return format(Q9MSG(bad_string), v);
        if (in.kind == KindGl) {
            // A call through a global needs four bytes inside the area, while a load may name even
            // the address just behind it.
            int64_t need = in.op == OpCall ? 4 : 0;
            if (v < img.data_end() || int64_t(v) + need > img.global_end)
                return format(Q9MSG(bad_global), v);
        }
        // A function that was declared but never defined keeps an address
        // below 256; calling it is a run-time error, not a load error.
        if (in.kind == KindCo && v >= img.code_end()) return format(Q9MSG(bad_target), v);
        break;
    default: break;
    }
    return {};
}

bool check_code(const Image& img, std::string& error)
{
    // Searching backwards once for the last zero makes each string check a single comparison. -1
    // stands for no zero at all and fails every string operand.
    int64_t last_nul = -1;
    for (size_t i = img.data.size(); i-- > 0;)
        if (img.data[i] == 0) {
            last_nul = kFirstAddress + static_cast<int64_t>(i);
            break;
        }
    for (size_t i = 0; i < img.code.size(); ++i) {
        std::string why = check_instr(img, img.code[i], last_nul);
        if (!why.empty())
            return fail(error, format(Q9MSG(bad_instr), kFirstAddress + static_cast<int>(i),
                                      why.c_str()));
    }
    return true;
}

}  // namespace

const char* Image::function_at(int32_t a) const
{
    // lower_bound finds the first symbol not below a, so an address in the middle of a function
    // yields nullptr, not that function's name.
    auto it = std::lower_bound(funcs.begin(), funcs.end(), a,
                               [](const Symbol& s, int32_t x) { return s.address < x; });
    if (it != funcs.end() && it->address == a) return it->name.c_str();
    return nullptr;
}

int32_t Image::line_before(int32_t a) const
{
    if (code.empty()) return 0;
    // An address past the code is clamped to the last instruction; one below 256 gives a negative
    // index, skips the loop and returns 0.
    int64_t i = std::min<int64_t>(int64_t(a) - kFirstAddress, int64_t(code.size()) - 1);
    for (; i >= 0; --i)
        if (code[static_cast<size_t>(i)].op == OpLine) return code[static_cast<size_t>(i)].operand;
    return 0;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    // Regular files only: a FIFO would wait for a writer (O_NONBLOCK keeps the
    // open from waiting) and a device may never end.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(error, Q9MSG(open_failed));
    struct stat st;
    // The check uses the open descriptor, so it describes the very file that is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, Q9MSG(not_regular));
    }
    bytes.clear();
    uint8_t buf[65536];
    bool bad = false;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal is repeated; other errors end the loop as end of file
        // does, with bad telling them apart.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) bad = true;
        if (n <= 0) break;
        // Tested before the insert, so the buffer never grows beyond the limit; a file of exactly
        // 64 MiB still passes.
        if (bytes.size() + static_cast<size_t>(n) > kMaxFileSize) {
            ::close(fd);
            return fail(error, format(Q9MSG(file_too_large), static_cast<long long>(kMaxFileSize)));
        }
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    if (bad) return fail(error, Q9MSG(open_failed));
    return true;
}

bool load_image(const uint8_t* bytes, size_t size, Image& img, std::string& error,
                const LoadLimits& limits)
{
    // Clears results of an earlier load. After a failure img may be partly filled and must not be
    // used.
    img = Image{};
    Reader r{bytes, size};
    char sig[32] = {};
    std::memcpy(sig, kPackageMagic, sizeof kPackageMagic - 1);
    // A package puts a 2080-byte header before the object; a bare object starts at position 0. The
    // size test comes first so that memcmp cannot read past a short input.
    if (size >= 32 && std::memcmp(bytes, sig, 32) == 0) {
        if (size < kPackageHeaderSize) return truncated(error, Q9MSG(sec_thumbnail));
        img.is_package = true;
        img.thumbnail.assign(bytes + 32, bytes + kPackageHeaderSize);
        r.pos = kPackageHeaderSize;
    }
    return read_header(r, img, error) && read_data(r, img, error) &&
           read_table(r, img.vars, Q9MSG(sec_vars), error) &&
           read_table(r, img.funcs, Q9MSG(sec_funcs), error) && read_code(r, img, error) &&
           check_globals(img, error, limits) && check_functions(img, error) &&
           check_code(img, error);
}

}  // namespace q9host
