// q9dis: writes a readable listing of a macro package or object file.
// Usage: q9dis [-j] file [out.asm]; without out.asm the listing goes to
// standard output. Exit status: 0, 64 bad command line, 65 bad file,
// 73 the listing cannot be written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "atomic_output.h"
#include "disasm.h"
#include "display.h"
#include "descriptors.h"
#include "image.h"
#include "message_options.h"
#include "messages.h"

using namespace q9host;

int main(int argc, char** argv)
{
    // Before anything opens a file that could take a closed stream's number.
    q9::reserve_standard_descriptors();
    q9::show_standard_streams_for_display();
    if (int s = q9::answer_help_or_version(q9::Tool::q9dis, argc, argv); s >= 0) return s;
    const q9::MessageSettings ms = q9::take_message_options(argc, argv);
    if (ms.language) set_japanese(*ms.language == q9::Language::japanese);
    int i = 1;
    if (i < argc && std::strcmp(argv[i], "-j") == 0) {
        // Japanese unless --lang said otherwise.
        if (!ms.language_on_command_line) set_japanese(true);
        ++i;
    }
    if (!ms.error.empty()) {
        std::fprintf(stderr, "q9dis: %s\n", ms.error.c_str());
        std::fputs(Q9MSG(usage_dis), stderr);
        return 64;
    }
    if (argc - i < 1 || argc - i > 2) {
        std::fputs(Q9MSG(usage_dis), stderr);
        return 64;
    }
    const std::string path = argv[i];
    std::vector<uint8_t> bytes;
    std::string error;
    Image image;
    if (!read_whole_file(path, bytes, error) || !load_image(bytes.data(), bytes.size(), image, error)) {
        std::fprintf(stderr, "q9dis: %s: %s\n", q9::message_file_name(path).c_str(), error.c_str());
        return 65;
    }
    std::string listing = format_listing(image, path);
    if (argc - i == 2) {
        // Written beside its place and put there when whole; never over the
        // file it lists (also through a hard link).
        const char* target = argv[i + 1];
        q9::AtomicOutput out;
        if (!out.open(target, {path})) {
            std::fprintf(stderr, "q9dis: %s\n", format(Q9MSG(cannot_write), q9::message_file_name(target).c_str()).c_str());
            return 73;
        }
        if (!out.write(listing.data(), listing.size()) || !out.commit()) {
            std::fprintf(stderr, "q9dis: %s\n", format(Q9MSG(cannot_write), q9::message_file_name(target).c_str()).c_str());
            return 73;
        }
        return 0;
    }
    bool ok = std::fwrite(listing.data(), 1, listing.size(), stdout) == listing.size();
    if (std::fflush(stdout) != 0 || !ok) {
        std::fprintf(stderr, "q9dis: %s\n", format(Q9MSG(cannot_write), "-").c_str());
        return 73;
    }
    return 0;
}
