// Makes bitmap files for the thumbnail tests: a valid 64 x 64 4-bit
// thumbnail by default, any field changed through the shape.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace q9test {

// Builds bitmap files byte by byte from a shape whose fields need not agree with each other, so
// that a test can break one rule at a time. make_bitmap lays down headers, colour table and pixels
// in file order and cuts the result last, which leaves the headers describing the whole file. The
// two file functions carry such bytes to and from disk.
struct BitmapSpec {
    uint32_t info_size = 40;          // 40 Windows, 12 OS/2 core, anything else
    int32_t width = 64, height = 64;
    uint16_t bit_count = 4;
    uint32_t compression = 0;
    uint32_t colours_used = 16;
    int64_t table_entries = -1;       // -1: as many as a reader expects (at most 256)
    int64_t pixel_offset = -1;        // -1: right behind the colour table
    int64_t cut_to = -1;              // -1: whole file; else only this many bytes
    unsigned seed = 1;                // varies the pixel bytes
    const char* signature = "BM";     // never examined by the loader
};

inline void put_le(std::vector<unsigned char>& f, size_t at, uint64_t v, int bytes)
{
    if (f.size() < at + bytes) f.resize(at + bytes);
    for (int i = 0; i < bytes; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The pixel bytes a fixture stores (2048 of them for a valid thumbnail).
inline std::vector<unsigned char> fixture_pixels(size_t n, unsigned seed)
{
    std::vector<unsigned char> p(n);
    // i * 7 repeats in a byte after 256 steps; adding i >> 8 makes the next block differ, so
    // pixels read 256 bytes off are noticed.
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(i * 7 + seed * 31 + (i >> 8));
    return p;
}

inline std::vector<unsigned char> make_bitmap(const BitmapSpec& s)
{
    std::vector<unsigned char> f;
    bool core = s.info_size == 12;
    uint32_t minimum = s.bit_count <= 8 ? 1u << s.bit_count : 0;
    // A Windows header's count is raised to what the bit count needs, so with 4 bits 0 gives 16
    // and 20 stays 20. The cap keeps a count of 2^31 from filling memory.
    uint64_t entries = s.table_entries >= 0
                           ? uint64_t(s.table_entries)
                           : std::min<uint64_t>(core ? minimum : std::max(s.colours_used, minimum), 256);
    uint64_t entry = core ? 3 : 4;
    // Even with info_size 0 the size field itself takes 4 bytes.
    uint64_t table_at = 14 + uint64_t(core ? 12 : std::max<uint32_t>(s.info_size, 4));
    // For the default shape this is 14 + 40 + 16 * 4 = 118.
    uint64_t offset = s.pixel_offset >= 0 ? uint64_t(s.pixel_offset) : table_at + entries * entry;

    f.assign(14, 0);
    f[0] = static_cast<unsigned char>(s.signature[0]);
    f[1] = static_cast<unsigned char>(s.signature[1]);
    put_le(f, 10, offset, 4);
    put_le(f, 14, s.info_size, 4);
    if (core) {
        put_le(f, 18, uint16_t(s.width), 2);
        put_le(f, 20, uint16_t(s.height), 2);
        put_le(f, 22, 1, 2);
        put_le(f, 24, s.bit_count, 2);
    } else if (s.info_size >= 40) {
        put_le(f, 18, uint32_t(s.width), 4);
        put_le(f, 22, uint32_t(s.height), 4);
        put_le(f, 26, 1, 2);
        put_le(f, 28, s.bit_count, 2);
        put_le(f, 30, s.compression, 4);
        put_le(f, 46, s.colours_used, 4);
    }
    f.resize(table_at, 0);
    for (uint64_t i = 0; i < entries; ++i)
        for (uint64_t b = 0; b < entry; ++b) f.push_back(static_cast<unsigned char>(i * 16 + b));
    uint32_t w = uint32_t(s.width < 0 ? -int64_t(s.width) : s.width);
    uint32_t h = uint32_t(s.height < 0 ? -int64_t(s.height) : s.height);
    uint64_t bits_per_row = uint64_t(w) * s.bit_count;
    // Rows are padded to 4 bytes: 64 * 4 = 256 bits make 32 bytes, and 64 rows make 2048.
    uint64_t size = std::min<uint64_t>((bits_per_row + 31) / 32 * 4 * h, 1 << 20);
    // A huge offset stays in the header but gets no pixels behind it.
    if (offset < (1u << 20)) {
        std::vector<unsigned char> px = fixture_pixels(size_t(size), s.seed);
        if (f.size() < offset) f.resize(offset, 0);
        // An offset inside the headers or the table cuts them there, so the pixels start exactly
        // where the header says.
        f.resize(offset);
        f.insert(f.end(), px.begin(), px.end());
    }
    if (s.cut_to >= 0 && uint64_t(s.cut_to) < f.size()) f.resize(size_t(s.cut_to));
    return f;
}

inline bool write_file(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed after a failed write too; it also reports data
    // that could not be flushed.
    return std::fclose(f) == 0 && ok;
}

inline std::vector<unsigned char> read_file(const std::string& path)
{
    std::vector<unsigned char> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

}  // namespace q9test
