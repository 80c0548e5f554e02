// q9dev's settings record ("q9Reg", 340 bytes) and recent-file list
// ("RecentFL", 2604 bytes), kept under HKEY_CURRENT_USER Software/Q9/q9dev.
// Both are little-endian binary blocks read with a size check and written
// whole; paths are the file system's bytes. Whether sources are opened and
// saved as UTF-8 is a value of its own beside them ("SourceUtf8", 4 bytes),
// and so is whether a run shows the host window ("HostWindowRun", 4 bytes):
// the record keeps its layout and size.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q9dev {

inline constexpr char kSettingsKey[] = "Software\\Q9\\q9dev";
inline constexpr char kSettingsValue[] = "q9Reg";
inline constexpr char kRecentValue[] = "RecentFL";
inline constexpr char kSourceUtf8Value[] = "SourceUtf8";
inline constexpr std::size_t kSourceUtf8Bytes = 4;
inline constexpr char kHostWindowRunValue[] = "HostWindowRun";
inline constexpr std::size_t kHostWindowRunBytes = 4;
inline constexpr std::size_t kSettingsBytes = 340;
inline constexpr std::size_t kRecentBytes = 2604;
inline constexpr std::size_t kPathField = 260;       // a path field, NUL included
inline constexpr std::size_t kPathMax = kPathField - 1;
inline constexpr int kRecentEntries = 10;
inline constexpr int kDefaultOutputHeight = 96;
// A stored record may hold any 32-bit values. The window's corner and sizes
// are taken within the range of X11 window coordinates, and the font's pixel
// size within 1 ... kMaxFontPixels.
inline constexpr int kWindowCoordinateLimit = 32767;
inline constexpr int kMaxFontPixels = 512;

// The editor font as a Windows LOGFONTA record (60 bytes).
struct LogFont {
    int32_t height = 0;  // 0: no font chosen; negative: the characters' pixel size
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strike_out = 0;
    uint8_t char_set = 0;
    uint8_t out_precision = 0;
    uint8_t clip_precision = 0;
    uint8_t quality = 0;
    uint8_t pitch_and_family = 0;
    std::array<char, 32> face{};  // CP932, NUL-terminated

    std::string face_name() const;           // up to the first NUL
    void set_face_name(std::string_view n);  // cut to 31 bytes
    bool operator==(const LogFont&) const = default;
};
inline constexpr std::size_t kLogFontBytes = 60;

struct Settings {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 640;
    int32_t bottom = 480;
    int32_t output_height = kDefaultOutputHeight;
    LogFont font;
    std::string open_folder;  // at most 259 bytes
    // Sources are read and written as UTF-8 and built with q9cpp
    // --input-charset=utf-8 (stored as SourceUtf8, not in the record).
    bool utf8_sources = false;
    // Run and Start debugging show the macro in the host window (q9host);
    // off, they run it on the console (q9run) with its output in the pane
    // only (stored as HostWindowRun, not in the record).
    bool host_window_run = true;

    bool operator==(const Settings&) const = default;
};

// The main window's rectangle from the stored edges: width = right - left and
// height = bottom - top, worked out in 64 bits; the corner and the sizes are
// clamped to kWindowCoordinateLimit (sizes never below 0).
struct WindowPlace {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowPlace&) const = default;
};
WindowPlace window_place(const Settings& s);

// The font's size in pixels: |height| (a negative height is the characters'
// size, a positive one is taken as pixels too), clamped to 1 ... kMaxFontPixels;
// 0 when no font has been chosen.
int font_pixel_size(const LogFont& f);

// The 340-byte block and back. parse_settings gives the defaults unless the
// block is exactly 340 bytes. A folder longer than 259 bytes is not stored
// (the field stays empty rather than naming another folder).
std::string settings_bytes(const Settings& s);
Settings parse_settings(std::string_view bytes);
std::string logfont_bytes(const LogFont& f);
LogFont parse_logfont(std::string_view bytes60);

// The SourceUtf8 value: 1 (on) or 0 (off) as a little-endian 32-bit number.
// Read back, only exactly 4 bytes holding 1 are on.
std::string source_utf8_bytes(bool on);
bool parse_source_utf8(std::string_view bytes);

// The HostWindowRun value, written as SourceUtf8 is. Read back it is on
// unless it is exactly 4 bytes holding 0: missing (a store from before the
// setting) or damaged, the run keeps its default, the host window.
std::string host_window_run_bytes(bool on);
bool parse_host_window_run(std::string_view bytes);

// Read at start (defaults when missing, unreadable or of another size) and
// written whole at the end, the record, SourceUtf8 and HostWindowRun alike.
// Write failures are reported but may be ignored.
Settings read_settings();
bool write_settings(const Settings& s);
// Only the SourceUtf8 value, written when the setting is changed.
bool write_source_utf8(bool on);
// Only the HostWindowRun value, written when the setting is changed.
bool write_host_window_run(bool on);

// The recent-file list, most recent first, at most ten paths.
struct RecentList {
    std::vector<std::string> paths;

    // Moves path to the front (an entry equal but for ASCII letter case is
    // replaced); the eleventh path drops the oldest. A path longer than 259
    // bytes, or empty, is not added: cut, it would name another file.
    void add(std::string_view path);
    // Removes the first entry equal to path but for ASCII letter case.
    void remove(std::string_view path);
};

// The 2604-byte block and back. A stored count below 0 reads as 0 and one
// above 10 as 10; an entry is read up to its first NUL, at most 259 bytes.
std::string recent_bytes(const RecentList& list);
RecentList parse_recent(std::string_view bytes);

RecentList read_recent();  // empty when missing or of another size
bool write_recent(const RecentList& list);
// Reads the list, adds the path and writes it back.
bool add_recent(std::string_view path);

}  // namespace q9dev
