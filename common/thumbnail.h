// The macro thumbnail: a 64 x 64, 16-colour, uncompressed Windows bitmap.
// q9bind and q9dev's thumbnail editor load it under the same rules, checked
// in a fixed order; the first rule that fails names the message to give.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "message_text.h"  // format_message, once declared here

namespace q9 {

// Pixel-data size of a bottom-up bitmap, rows padded to 32 bits; 0 for a bit
// count other than 1, 4, 8 or 24.
constexpr uint64_t dib_pixel_bytes(int bit_count, uint32_t width, uint32_t height)
{
    uint64_t w = width, h = height;
    switch (bit_count) {
    case 1: return (w + 31) / 32 * 4 * h;
    case 4: return (w + 7) / 8 * 4 * h;
    case 8: return (w + 3) / 4 * 4 * h;
    case 24: return (3 * w + 3) / 4 * 4 * h;
    default: return 0;
    }
}

inline constexpr int kThumbSide = 64;
// 64 rows of 32 bytes, bottom row first.
inline constexpr std::size_t kThumbPixelBytes = dib_pixel_bytes(4, kThumbSide, kThumbSide);
inline constexpr std::size_t kThumbFileBytes = 2166;   // as the thumbnail editor writes it

using ThumbnailPixels = std::array<unsigned char, kThumbPixelBytes>;
using PenPalette = std::array<uint32_t, 16>;  // 0x00BBGGRR: red in the low byte

// The host's pen colours when the registry holds none.
extern const PenPalette kDefaultPenPalette;

// The pen colours the registry store holds: "penno" under Software\Q9\Plset,
// 64 bytes of 0x00BBGGRR; the default palette when the value is missing or
// of another size. The thumbnail editor creates the key as it reads; a run
// of a macro reads without creating anything.
enum class PaletteKey { leave, create };
PenPalette stored_pen_palette(PaletteKey key);

// Which rule failed, in the order they are checked.
enum class ThumbnailError {
    none,
    not_found,   // the file does not open (or is not a regular file)
    header,      // headers or colour table unreadable or malformed
    compressed,  // compression other than 0
    colour_mode, // bit count other than 4
    size,        // not exactly 64 x 64 (a top-down bitmap is refused)
    pixels,      // 2048 bytes at the pixel-data offset unreadable
};

// Loads a thumbnail file. Never blocks: FIFOs, devices and folders are
// refused as not found, before anything is read.
ThumbnailError load_thumbnail(const std::string& path, ThumbnailPixels& out);

// The same rules over the bytes of a file already in memory.
ThumbnailError parse_thumbnail(const unsigned char* data, std::size_t size, ThumbnailPixels& out);

// The message line (CP932) for a failed rule, naming the bitmap path.
std::string thumbnail_message(ThumbnailError error, std::string_view path);
// The same in English (q9bind --lang=en).
std::string thumbnail_message_en(ThumbnailError error, std::string_view path);


// The 2166-byte thumbnail file the editor writes: file header, 40-byte
// information header, the palette as 16 blue-green-red-0 entries, pixels.
std::vector<unsigned char> thumbnail_file_bytes(const ThumbnailPixels& pixels,
                                                const PenPalette& palette);

}  // namespace q9
