// Draws the kit's default thumbnail, a gear, and writes it as the 2166-byte
// bitmap the thumbnail editor writes. Run by hand when the picture changes:
//   q9drawdefault kit/default.bmp
#include <cmath>
#include <cstdio>

#include "thumbnail.h"

namespace {

enum Pen { kWhite = 0, kTeal = 1, kBlack = 2, kOrange = 15 };

// Inside the gear: a ring with eight straight-sided teeth.
bool in_gear(double x, double y)
{
    const double pi = 3.14159265358979323846;
    double dx = x - 31.5, dy = y - 31.5;
    double r = std::sqrt(dx * dx + dy * dy);
    if (r < 9.0 || r > 29.0) return false;
    if (r <= 22.0) return true;
    for (int k = 0; k < 8; ++k) {
        double a = k * pi / 4 + pi / 8;
        double along = dx * std::cos(a) + dy * std::sin(a);
        double across = -dx * std::sin(a) + dy * std::cos(a);
        if (along > 0 && std::fabs(across) <= 4.5) return true;
    }
    return false;
}

int colour_at(int x, int y)
{
    double dx = x - 31.5, dy = y - 31.5;
    if (dx * dx + dy * dy <= 16.0) return kOrange;
    if (!in_gear(x, y)) return kWhite;
    bool edge = !in_gear(x - 1, y) || !in_gear(x + 1, y) || !in_gear(x, y - 1) || !in_gear(x, y + 1);
    return edge ? kBlack : kTeal;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: q9drawdefault out.bmp\n");
        return 2;
    }
    q9::ThumbnailPixels pixels{};
    for (int y = 0; y < q9::kThumbSide; ++y)
        for (int x = 0; x < q9::kThumbSide; ++x) {
            unsigned char& byte = pixels[32 * (63 - y) + x / 2];  // bottom row first
            int c = colour_at(x, y);
            byte = static_cast<unsigned char>(x % 2 == 0 ? (byte & 0x0F) | c << 4 : (byte & 0xF0) | c);
        }
    std::vector<unsigned char> file = q9::thumbnail_file_bytes(pixels, q9::kDefaultPenPalette);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
