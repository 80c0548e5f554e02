// Load and save passes over source lines, and whole-file reads and writes.
#include "text_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform.h"

namespace q9dev {

namespace {

constexpr std::string_view kDiskLineEnd = "\r\n";

std::vector<std::string> split_at_lf(std::string_view text, bool drop_cr)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, end - start);
        if (drop_cr && lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return lines;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) close(fd);
    }
};

FileResult fail(FileError e)
{
    return {e, errno};
}

std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file to replace: the target of a symbolic link, else path itself.
std::string write_target(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string r(real);
            std::free(real);
            return r;
        }
    }
    return path;
}

}  // namespace

std::vector<std::string> split_file_lines(std::string_view bytes)
{
    return split_at_lf(bytes, true);
}

std::vector<std::string> split_editor_lines(std::string_view text)
{
    return split_at_lf(text, false);
}

std::string join_editor_text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += '\n';
    }
    return text;
}

LoadedText load_pass(std::string_view file_bytes, ItemLines& items)
{
    LoadedText r;
    items.clear_items();
    std::vector<std::string> lines = split_file_lines(file_bytes);
    for (const std::string& line : lines)
        if (items.is_item_line(line) && items.take_item_line(line) == ItemTake::table_full) ++r.items_dropped;
    r.text = join_editor_text(lines);
    return r;
}

std::string save_pass(std::string_view editor_text, ItemLines& items)
{
    std::vector<std::string> lines = split_editor_lines(editor_text);
    bool has_item_line = false;
    for (const std::string& line : lines) has_item_line = has_item_line || items.is_item_line(line);
    std::string out;
    auto put = [&out](std::string_view line) {
        out += line;
        out += kDiskLineEnd;
    };
    auto put_block = [&]() {
        for (const std::string& l : items.generate_block()) put(l);
    };
    bool block_written = false;
    for (const std::string& line : lines) {
        if (!has_item_line && items.is_init_header(line)) {
            put(line);
            put_block();
        } else if (!items.is_item_line(line)) {
            put(line);
        } else if (!block_written) {
            put_block();
            block_written = true;
        }
    }
    return out;
}

LoadedText reparse_text(std::string_view editor_text, ItemLines& writer, ItemLines& reader)
{
    return load_pass(save_pass(editor_text, writer), reader);
}

FileResult read_file(const std::string& path, std::string& out)
{
    Fd f{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return fail(FileError::open);
    struct stat st;
    if (fstat(f.fd, &st) != 0) return fail(FileError::open);
    if (!S_ISREG(st.st_mode)) return {FileError::open, EINVAL};
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(FileError::read);
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return {};
}

FileResult write_file_atomic(const std::string& path, std::string_view bytes)
{
    const std::string target = write_target(path);
    const std::string folder = folder_of(target);
    const std::string name = target.substr(folder.size());
    struct stat old;
    const bool existed = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string tmp;
    Fd f;
    for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
        tmp = folder + "." + name + ".q9tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        f.fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (f.fd < 0 && errno != EEXIST) return fail(FileError::create);
    }
    if (f.fd < 0) return fail(FileError::create);
    FileResult r;
    if (existed) fchmod(f.fd, old.st_mode & 07777);
    if (!q9::write_all(f.fd, bytes.data(), bytes.size())) r = fail(FileError::write);
    else if (fsync(f.fd) != 0) r = fail(FileError::sync);
    int fd = f.fd;
    f.fd = -1;
    if (close(fd) != 0 && r.ok()) r = fail(FileError::write);
    if (r.ok() && rename(tmp.c_str(), target.c_str()) != 0) r = fail(FileError::rename);
    if (!r.ok()) {
        unlink(tmp.c_str());
        return r;
    }
    Fd dir{open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) fsync(dir.fd);  // the rename itself reaches the disk
    return r;
}

LoadOutcome load_text(const std::string& path, ItemLines& items)
{
    LoadOutcome o;
    std::string bytes;
    o.result = read_file(path, bytes);
    if (!o.result.ok()) return o;
    o.loaded = load_pass(bytes, items);
    o.stamp = q9::last_write_time(path);
    return o;
}

SaveOutcome save_text(const std::string& path, std::string_view editor_text, ItemLines& items)
{
    SaveOutcome o;
    o.result = write_file_atomic(path, save_pass(editor_text, items));
    if (o.result.ok()) o.stamp = q9::last_write_time(path);
    return o;
}

}  // namespace q9dev
