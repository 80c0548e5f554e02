// q9bind: joins the macro's thumbnail and its object file into the package
// the CAD host loads.
//
//   q9bind bitmap object package
//
// Package: a 32-byte signature, the thumbnail's 2048 pixel bytes, then the
// object file byte for byte. A thumbnail that breaks the rules is replaced by
// default.bmp from the program's own folder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_output.h"
#include "binder_msg.h"
#include "cli.h"
#include "descriptors.h"
#include "display.h"
#include "file_places.h"
#include "message_options.h"
#include "message_text.h"
#include "thumbnail.h"
#include "toolmsg.h"

namespace {

constexpr int kFailure = 255;  // the design's exit status -1
constexpr size_t kBlock = 4096;
constexpr char kSignature[32] = "q9 macro sumnail 1.00";  // 21 characters, zero-filled

q9::ToolMsgSender* channel = nullptr;
bool english = false;     // --lang=en, Q9_LANG=en
bool gnu_lines = false;   // --diagnostics-format=gnu, Q9_DIAGNOSTICS=gnu

// Each message names its file first: "%s <text>\n". The GNU form puts the
// kind between: "file: error: text".
enum class Kind { error, warning, note };

// Every message line is printed first, then handed to q9dev whole, always
// in the own form, which q9dev's output pane reads.
void report_line(const std::string& own, const std::string& shown)
{
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fflush(stdout);
    if (channel) channel->send(own);
}

// A message naming a file: a UTF-8 name is written in CP932, the charset
// of the message texts. `own` is the line with the name in it; `text` the
// same without "name " in front, for the GNU form.
void report(const std::string& own, std::string_view shown_path, std::string_view text, Kind kind)
{
    if (!gnu_lines) return report_line(own, own);
    const char* word = kind == Kind::error ? "error" : kind == Kind::warning ? "warning" : "note";
    if (text.size() > shown_path.size() && text.substr(0, shown_path.size()) == shown_path)
        text.remove_prefix(shown_path.size() + 1);  // "%s " is the first of every format with a file
    report_line(own, q9::gnu_message_line(shown_path, 0, word, text));
}

void report(const char* ja, const char* en, std::string_view path, Kind kind = Kind::error)
{
    const std::string shown = q9::message_file_name(path);
    const std::string own = q9::format_message(english ? en : ja, shown);
    report(own, shown, own, kind);
}

#define BIND_MSG(name) q9msg::name, q9msg::name##_en

int build_year()
{
    char month[4] = "";
    int day = 0, year = 0;
    std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
    return year;
}

// Banner and usage go to standard output only, never over the channel.
void usage()
{
    std::printf("Q9 Macro Sumnail Binder Ver 1.02\n"
                "Copyright (C) 2000-%d Q9 Macro Kit\n"
                "usage: q9bind bitmap object package\n",
                build_year());
}

// Fills the block as far as the file goes; -1 on a read error.
ssize_t read_block(int fd, char* buf)
{
    size_t got = 0;
    while (got < kBlock) {
        ssize_t r = read(fd, buf + got, kBlock - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// The object file must be a regular file: opening without O_NONBLOCK would
// wait forever on a FIFO without a writer, and a device never ends.
int open_object(const char* path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool load_thumbnail(const char* bitmap, q9::ThumbnailPixels& pixels)
{
    auto thumbnail_report = [](q9::ThumbnailError e, const std::string& path, Kind kind) {
        const std::string shown = q9::message_file_name(path);
        const std::string own = english ? q9::thumbnail_message_en(e, shown) : q9::thumbnail_message(e, shown);
        report(own, shown, own, kind);
    };
    q9::ThumbnailError e = q9::load_thumbnail(bitmap, pixels);
    if (e == q9::ThumbnailError::none) return true;
    // The bind goes on with the default thumbnail: a warning about the
    // bitmap, and a note that names it too.
    thumbnail_report(e, bitmap, Kind::warning);
    const std::string shown_bitmap = q9::message_file_name(bitmap);
    const char* fallback_text = english ? q9msg::bind_default_en : q9msg::bind_default;
    report(fallback_text, shown_bitmap, fallback_text, Kind::note);
    std::string fallback = q9::program_folder() + "default" + ".bmp";
    e = q9::load_thumbnail(fallback, pixels);
    if (e == q9::ThumbnailError::none) return true;
    thumbnail_report(e, fallback, Kind::error);
    return false;
}

// Appends the object file in blocks.
int copy_object(q9::AtomicOutput& package, const char* package_path, const char* object_path)
{
    int object = open_object(object_path);
    if (object < 0) {
        report(BIND_MSG(bind_open), object_path);
        return kFailure;
    }
    char block[kBlock];
    for (;;) {
        ssize_t n = read_block(object, block);
        if (n < 0) {
            // A read error must not pass as a complete package.
            report(BIND_MSG(bind_open), object_path);
            close(object);
            return kFailure;
        }
        if (n > 0 && !package.write(block, static_cast<size_t>(n))) {
            report(BIND_MSG(bind_write), package_path);
            close(object);
            return kFailure;
        }
        if (static_cast<size_t>(n) < kBlock) break;
    }
    close(object);
    return 0;
}

int bind(const char* bitmap, const char* object, const char* package_path)
{
    q9::ThumbnailPixels pixels;
    if (!load_thumbnail(bitmap, pixels)) return kFailure;

    // The package is written beside its place and put there only when whole:
    // a failed bind leaves an old package as it was. Neither input may be
    // the package itself (also through a hard link).
    q9::AtomicOutput package;
    if (!package.open(package_path, {bitmap, object})) {
        report(BIND_MSG(bind_create), package_path);
        return kFailure;
    }
    int status = 0;
    if (!package.write(kSignature, sizeof kSignature)) {
        report(BIND_MSG(bind_header_write), package_path);
        status = kFailure;
    } else if (!package.write(pixels.data(), pixels.size())) {
        report(BIND_MSG(bind_image_write), package_path);
        status = kFailure;
    } else {
        status = copy_object(package, package_path, object);
    }
    if (status != 0) {
        package.discard();
        return status;
    }
    // A failed close can lose the last bytes: that is a failed write too.
    if (!package.commit()) {
        report(BIND_MSG(bind_write), package_path);
        status = kFailure;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything opens a file that could take a closed stream's number.
    q9::reserve_standard_descriptors();
    q9::ToolMsgSender sender;  // looked up once, before anything else
    channel = &sender;
    q9::show_standard_streams_for_display();
    if (int s = q9::answer_help_or_version(q9::Tool::q9bind, argc, argv); s >= 0) return s;
    const q9::MessageSettings ms = q9::take_message_options(argc, argv);
    english = ms.language == q9::Language::english;
    gnu_lines = ms.format == q9::DiagnosticsFormat::gnu;
    if (!ms.error.empty()) std::printf("q9bind: %s\n", ms.error.c_str());
    if (argc != 4 || !ms.error.empty()) {
        usage();
        return kFailure;
    }
    return bind(argv[1], argv[2], argv[3]);
}
