// Preprocesses arbitrary bytes in-process. The first byte picks the options
// (-B, -c, -s, -j, the lead-byte set, UTF-8 sources, make dependencies); the
// rest is the source, read as standard input, with a small include folder of
// its own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "q9cpp.h"

namespace {

// The folder of include files, removed again when the fuzzer ends.
struct IncludeFolder {
    std::string dir;
    IncludeFolder();
    ~IncludeFolder()
    {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

std::string make_include_folder()
{
    char tmpl[] = "/tmp/q9cpp-fuzz-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return "";
    std::string d = dir;
    std::ofstream(d + "/a.h") << "#define A(x, y) x ## y #x\n#define B 1\nint a;\n";
    std::ofstream(d + "/b.h") << "#include \"a.h\"\n#if B\nA(b, c)\n#endif\n";
    std::ofstream(d + "/self.h") << "#include \"self.h\"\n";
    std::ofstream(d + "/open.h") << "/* open comment \"\n#if 1\n";
    // UTF-8 text and a UTF-8 name, for --input-charset=utf-8.
    std::ofstream(d + "/\xE9\x83\xA8\xE5\x93\x81.h") << "char *s = \"\xE6\x97\xA5\xE6\x9C\xAC\"; __FILE__\n";
    std::ofstream(d + "/bad.h") << "\"caf\xC3\xA9 \xFF\xC0\xAF\"\n";
    return d;
}

IncludeFolder::IncludeFolder() : dir(make_include_folder()) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const IncludeFolder include_folder;
    const std::string& folder = include_folder.dir;
    if (size == 0) return 0;
    uint8_t flags = data[0];
    std::vector<std::string> args;
    if (flags & 1) args.push_back("-B");
    if (flags & 2) args.push_back("-c");
    if (flags & 4) args.push_back("-s");
    if (flags & 8) args.push_back("-j");
    static const char* const kLead[] = {"-y0", "-y", "-y1", "-y2"};
    args.push_back(kLead[(flags >> 4) & 3]);
    if (flags & 0x40) args.push_back("-DX=__eval__(1+2)");
    if (flags & 0x80) args.push_back("--input-charset=utf-8");
    // Make dependencies for a quarter of the inputs, into the fuzzer's folder.
    if ((flags & 0xC0) == 0xC0) {
        args.push_back("-MD");
        args.push_back("-MP");
        args.push_back("-MF" + folder + "/deps.d");
    }
    args.push_back("-I" + folder);
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::tm t{};
    // Limits far below the program's: a runaway input ends in milliseconds,
    // so an input that is still slow is a finding of its own.
    q9pp::RunLimits limits;
    limits.max_output_bytes = size_t(1) << 20;
    limits.max_expansions_per_use = 1L << 14;
    // An exception the preprocessor did not expect is a fault it caught.
    if (q9pp::preprocess(args, input, &t, limits).outcome == q9pp::RunOutcome::internal_error) __builtin_trap();
    return 0;
}
