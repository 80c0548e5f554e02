// Loading, checking and writing the 64 x 64 thumbnail bitmap.
#include "thumbnail.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "registry.h"
#include "thumbnail_msg.h"

namespace q9 {

// Checks and extracts the pixels of a 16-colour bitmap, words the message for a failed check, and
// builds such a bitmap again from pixels and pen colours. load_thumbnail and parse_thumbnail
// differ only in their byte source: each wraps it as a ReadAt and passes it to apply_rules, so a
// file and a memory copy are judged alike. The bitmap's own colour table must be readable but is
// dropped; the colours written come from the caller's palette, which stored_pen_palette can
// supply. Pixel bytes pass through unchanged in both directions, keeping row order and packing.
const PenPalette kDefaultPenPalette = {
    0xFFFFFF, 0x959500, 0x000000, 0x37AA00, 0x00C0C0, 0xC000C0, 0xFF0000, 0xFF00FF,
    0xFFFF00, 0x00FF00, 0xCBC0FF, 0x0B86B8, 0xC8A4A4, 0xD8D8D8, 0x0000FF, 0x00C0FF,
};

// Falls back to the default palette as a whole, never entry by entry. A failed key creation is not
// reported; the read that follows decides.
PenPalette stored_pen_palette(PaletteKey key)
{
    constexpr std::string_view kKey = "Software\\Q9\\Plset";
    constexpr std::string_view kValue = "penno";
    constexpr std::size_t kBytes = 64;
    if (key == PaletteKey::create) reg_create_key(RegRoot::current_user, kKey);
    auto size = reg_value_size(RegRoot::current_user, kKey, kValue);
    // The exact size is tested here because reg_read only sets an upper limit and would accept a
    // shorter value.
    if (!size || *size != kBytes) return kDefaultPenPalette;
    auto bytes = reg_read(RegRoot::current_user, kKey, kValue, kBytes);
    if (!bytes || bytes->size() != kBytes) return kDefaultPenPalette;
    PenPalette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const unsigned char* p = bytes->data() + 4 * i;
        // Little-endian: bytes 00 95 95 00 give 0x00959500. The high byte is widened before its
        // shift, since a value of 0x80 or more would not fit a signed int.
        palette[i] = p[0] | p[1] << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    return palette;
}

namespace {

// Reads up to n bytes at an offset; returns how many it got.
using ReadAt = std::function<std::size_t(uint64_t offset, unsigned char* buf, std::size_t n)>;

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Lowest byte first: 2166 is 0x876 and is stored as 76 08 00 00.
void put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Must pass before table_minimum is called, whose shift is undefined for counts of 32 or more.
bool valid_bit_count(unsigned bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

// Colour entries a palette of this bit count has at least.
uint32_t table_minimum(unsigned bits) { return bits == 24 ? 0 : 1u << bits; }

// The colour table is read into a 256-entry table and never used: a
// colours-used field beyond that cannot be held, so the header is refused.
constexpr uint32_t kMaxColourEntries = 256;

// The 64-bit sides hold both the signed 32-bit fields of the 40-byte header and the unsigned
// 16-bit ones of the 12-byte header.
struct Header {
    uint32_t pixel_offset = 0;
    uint32_t compression = 0;
    unsigned bit_count = 0;
    int64_t width = 0, height = 0;
};

bool read_exact(const ReadAt& read, uint64_t offset, unsigned char* buf, std::size_t n)
{
    return read(offset, buf, n) == n;
}

// Rule 2: the file header, the information (or OS/2 core) header and the
// colour table behind it.
bool read_headers(const ReadAt& read, Header& h)
{
    unsigned char file_header[14];
    unsigned char info[40];
    // Only the size field is read at first, because it decides which header layout follows.
    if (!read_exact(read, 0, file_header, 14) || !read_exact(read, 14, info, 4)) return false;
    h.pixel_offset = le32(file_header + 10);
    uint32_t info_size = le32(info);
    uint64_t table_at = 14 + uint64_t(info_size);
    uint32_t entries = 0, entry_size = 0;
    if (info_size == 40) {
        if (!read_exact(read, 18, info + 4, 36)) return false;
        h.width = static_cast<int32_t>(le32(info + 4));
        // The signed cast keeps a top-down height negative: 0xFFFFFFC0 becomes -64, which the size
        // rule then refuses.
        h.height = static_cast<int32_t>(le32(info + 8));
        h.bit_count = le16(info + 14);
        h.compression = le32(info + 16);
        if (!valid_bit_count(h.bit_count)) return false;
        // A colours-used field of 0 or 2 at 4 bits still demands 16 entries; a field of 20 demands
        // 20.
        entries = std::max(le32(info + 32), table_minimum(h.bit_count));
        entry_size = 4;
    } else if (info_size == 12) {
        if (!read_exact(read, 18, info + 4, 8)) return false;
        h.width = le16(info + 4);
        h.height = le16(info + 6);
        h.bit_count = le16(info + 10);
        h.compression = 0;
        if (!valid_bit_count(h.bit_count)) return false;
        entries = table_minimum(h.bit_count);
        entry_size = 3;
    } else {
        return false;
    }
    // Has to precede the read, as the buffer holds just 256 four-byte entries.
    if (entries > kMaxColourEntries) return false;
    unsigned char table[kMaxColourEntries * 4];
    return read_exact(read, table_at, table, std::size_t(entries) * entry_size);
}

// The order decides the message: an 8-bit compressed bitmap is reported as compressed, not for its
// colours. Only the last step writes to out, which may be partly filled when that step fails.
ThumbnailError apply_rules(const ReadAt& read, ThumbnailPixels& out)
{
    Header h;
    if (!read_headers(read, h)) return ThumbnailError::header;
    if (h.compression != 0) return ThumbnailError::compressed;
    if (h.bit_count != 4) return ThumbnailError::colour_mode;
    if (h.width != kThumbSide || h.height != kThumbSide) return ThumbnailError::size;
    if (!read_exact(read, h.pixel_offset, out.data(), out.size())) return ThumbnailError::pixels;
    return ThumbnailError::none;
}

// Loops because pread may return fewer bytes than asked. End of file and errors both end as a
// short count, which read_exact turns into a failure.
std::size_t pread_full(int fd, uint64_t offset, unsigned char* buf, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = pread(fd, buf + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

}  // namespace

ThumbnailError load_thumbnail(const std::string& path, ThumbnailPixels& out)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; only a
    // regular file goes on to be read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ThumbnailError::not_found;
    struct stat st;
    // Checks the opened descriptor, not the path, so the file tested is the file read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ThumbnailError::not_found;
    }
    ThumbnailError e = apply_rules(
        [fd](uint64_t off, unsigned char* buf, std::size_t n) { return pread_full(fd, off, buf, n); },
        out);
    close(fd);
    return e;
}

ThumbnailError parse_thumbnail(const unsigned char* data, std::size_t size, ThumbnailPixels& out)
{
    return apply_rules(
        [data, size](uint64_t off, unsigned char* buf, std::size_t n) -> std::size_t {
            // Must come before size - off, which would wrap around for an offset past the end.
            if (off >= size) return 0;
            // With 2100 bytes and offset 118, a request for 2048 yields 1982, so the pixel rule
            // fails.
            std::size_t k = std::min<uint64_t>(n, size - off);
            std::memcpy(buf, data + off, k);
            return k;
        },
        out);
}

namespace {

struct ThumbnailText {
    const char* ja;
    const char* en;
};

ThumbnailText thumbnail_text(ThumbnailError error)
{
    switch (error) {
    case ThumbnailError::none: break;
    case ThumbnailError::not_found: return {q9msg::thumb_not_found, q9msg::thumb_not_found_en};
    case ThumbnailError::header: return {q9msg::thumb_header, q9msg::thumb_header_en};
    case ThumbnailError::compressed: return {q9msg::thumb_rle, q9msg::thumb_rle_en};
    case ThumbnailError::colour_mode: return {q9msg::thumb_colours, q9msg::thumb_colours_en};
    case ThumbnailError::size: return {q9msg::thumb_size, q9msg::thumb_size_en};
    case ThumbnailError::pixels: return {q9msg::thumb_pixels, q9msg::thumb_pixels_en};
    }
    return {nullptr, nullptr};
}

}  // namespace

std::string thumbnail_message(ThumbnailError error, std::string_view path)
{
    const char* format = thumbnail_text(error).ja;
    // ThumbnailError::none has no text and gives an empty string, so no null format is passed on.
    return format ? format_message(format, path) : std::string();
}

std::string thumbnail_message_en(ThumbnailError error, std::string_view path)
{
    const char* format = thumbnail_text(error).en;
    return format ? format_message(format, path) : std::string();
}

std::vector<unsigned char> thumbnail_file_bytes(const ThumbnailPixels& pixels,
                                                const PenPalette& palette)
{
    // Zero filling supplies every field not set below, including compression 0 and the fourth byte
    // of each colour.
    std::vector<unsigned char> f(kThumbFileBytes, 0);
    f[0] = 'B';
    f[1] = 'M';
    put32(&f[2], kThumbFileBytes);
    // 14 + 40 + 16 * 4 = 118; the 2048 pixel bytes then end exactly at 2166.
    put32(&f[10], 118);
    unsigned char* info = &f[14];
    put32(info, 40);
    put32(info + 4, kThumbSide);
    put32(info + 8, kThumbSide);
    info[12] = 1;  // planes
    info[14] = 4;  // bits per pixel
    put32(info + 20, kThumbPixelBytes);
    put32(info + 32, 16);  // colours used
    for (std::size_t i = 0; i < 16; ++i) {
        unsigned char* e = &f[54 + 4 * i];
        // Reverses the palette's order: 0x959500 is written as 95 95 00.
        e[0] = static_cast<unsigned char>(palette[i] >> 16);  // blue
        e[1] = static_cast<unsigned char>(palette[i] >> 8);   // green
        e[2] = static_cast<unsigned char>(palette[i]);        // red
    }
    std::copy(pixels.begin(), pixels.end(), f.begin() + 118);
    return f;
}

}  // namespace q9
