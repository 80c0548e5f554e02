// The settings record and the recent-file list in the registry store.
#include "settings.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "ascii_case.h"
#include "registry.h"

namespace q9dev {

namespace {

// Turns the window settings, font and recent-file list into fixed-size byte records and back, and
// keeps them in the registry under one key. Writers build a zero-filled record and place each
// number and text at a fixed offset; parsers read the same offsets, so both sides must change
// together. A value that is missing or has the wrong size gives defaults instead of a partly
// filled result. The two switches, for UTF-8 sources and the host window run, are values of their
// own outside the main record.
void put32(std::string& out, size_t at, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(u >> (8 * i) & 0xFF);
}

int32_t get32(std::string_view in, size_t at)
{
    uint32_t u = 0;
    // The cast to unsigned char stops a byte of 0x80 or more from being sign-extended into the
    // higher bytes. The lowest byte comes first: F4 FF FF FF reads as -12.
    for (int i = 0; i < 4; ++i) u |= uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

// A NUL-terminated field: the bytes up to the first NUL, at most size - 1.
std::string get_field(std::string_view in, size_t at, size_t size)
{
    std::string_view f = in.substr(at, size - 1);
    return std::string(f.substr(0, f.find('\0')));
}

void put_field(std::string& out, size_t at, std::string_view s)
{
    // A text that would leave no room for its NUL is dropped whole, not cut, so the field stays
    // zero and reads back as empty; a shortened path would name another file.
    if (s.size() < kPathField) std::memcpy(out.data() + at, s.data(), s.size());
}

// Five 32-bit values fill the first 20 bytes, and the font record takes the 60 bytes up to the
// folder.
constexpr size_t kFontAt = 20;
constexpr size_t kFolderAt = 80;

std::optional<std::string> read_value(const char* name, size_t size)
{
    auto got = q9::reg_value_size(q9::RegRoot::current_user, kSettingsKey, name);
    q9::reg_create_key(q9::RegRoot::current_user, kSettingsKey);
    // A value of another size is refused before it is read. The size is tested again after the
    // read, since the value can change between the two calls.
    if (!got || *got != size) return std::nullopt;
    auto bytes = q9::reg_read(q9::RegRoot::current_user, kSettingsKey, name, size);
    if (!bytes || bytes->size() != size) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::string LogFont::face_name() const
{
    return get_field(std::string_view(face.data(), face.size()), 0, face.size());
}

void LogFont::set_face_name(std::string_view n)
{
    // Clearing first removes the tail of a longer old name, and copying at most one byte less than
    // the field keeps the final NUL.
    face.fill(0);
    std::memcpy(face.data(), n.data(), std::min(n.size(), face.size() - 1));
}

std::string logfont_bytes(const LogFont& f)
{
    std::string out(kLogFontBytes, '\0');
    const int32_t ints[] = {f.height, f.width, f.escapement, f.orientation, f.weight};
    for (size_t i = 0; i < 5; ++i) put32(out, 4 * i, ints[i]);
    const uint8_t bytes[] = {f.italic,        f.underline,      f.strike_out, f.char_set,
                             f.out_precision, f.clip_precision, f.quality,    f.pitch_and_family};
    for (size_t i = 0; i < 8; ++i) out[20 + i] = static_cast<char>(bytes[i]);
    std::memcpy(out.data() + 28, f.face.data(), f.face.size());
    // Ends the name even when face was filled directly and has no NUL.
    out[59] = '\0';
    return out;
}

LogFont parse_logfont(std::string_view in)
{
    LogFont f;
    if (in.size() < kLogFontBytes) return f;
    f.height = get32(in, 0);
    f.width = get32(in, 4);
    f.escapement = get32(in, 8);
    f.orientation = get32(in, 12);
    f.weight = get32(in, 16);
    uint8_t* bytes[] = {&f.italic,        &f.underline,      &f.strike_out, &f.char_set,
                        &f.out_precision, &f.clip_precision, &f.quality,    &f.pitch_and_family};
    for (size_t i = 0; i < 8; ++i) *bytes[i] = static_cast<uint8_t>(in[20 + i]);
    // Going through the two name functions also zeroes whatever bytes followed the NUL in the
    // stored record.
    f.set_face_name(get_field(in, 28, 32));
    return f;
}

WindowPlace window_place(const Settings& s)
{
    const int64_t limit = kWindowCoordinateLimit;
    auto coordinate = [limit](int32_t v) { return int(std::clamp<int64_t>(v, -limit, limit)); };
    auto side = [limit](int32_t from, int32_t to) {
        // The subtraction is done in 64 bits because the stored edges may be any 32-bit values,
        // whose difference can overflow an int. A right edge left of the left one gives width 0.
        return int(std::clamp<int64_t>(int64_t(to) - int64_t(from), 0, limit));
    };
    return {coordinate(s.left), coordinate(s.top), side(s.left, s.right), side(s.top, s.bottom)};
}

int font_pixel_size(const LogFont& f)
{
    if (f.height == 0) return 0;
    const int64_t h = f.height;
    // The sign is dropped, so -12 and 12 both give 12 pixels. The 64-bit copy matters for the
    // lowest 32-bit value, which has no positive counterpart in 32 bits.
    return int(std::clamp<int64_t>(h < 0 ? -h : h, 1, kMaxFontPixels));
}

std::string settings_bytes(const Settings& s)
{
    std::string out(kSettingsBytes, '\0');
    const int32_t ints[] = {s.left, s.top, s.right, s.bottom, s.output_height};
    for (size_t i = 0; i < 5; ++i) put32(out, 4 * i, ints[i]);
    // The replaced range and the font record have the same length, so the folder's offset does not
    // move.
    out.replace(kFontAt, kLogFontBytes, logfont_bytes(s.font));
    put_field(out, kFolderAt, s.open_folder);
    return out;
}

Settings parse_settings(std::string_view in)
{
    Settings s;
    if (in.size() != kSettingsBytes) return s;
    s.left = get32(in, 0);
    s.top = get32(in, 4);
    s.right = get32(in, 8);
    s.bottom = get32(in, 12);
    s.output_height = get32(in, 16);
    s.font = parse_logfont(in.substr(kFontAt, kLogFontBytes));
    s.open_folder = get_field(in, kFolderAt, kPathField);
    return s;
}

std::string source_utf8_bytes(bool on)
{
    std::string out(kSourceUtf8Bytes, '\0');
    put32(out, 0, on ? 1 : 0);
    return out;
}

bool parse_source_utf8(std::string_view bytes)
{
    // Only a stored 1 switches this on. The size test must come first, as get32() reads four bytes
    // without checking.
    return bytes.size() == kSourceUtf8Bytes && get32(bytes, 0) == 1;
}

std::string host_window_run_bytes(bool on) { return source_utf8_bytes(on); }

bool parse_host_window_run(std::string_view bytes)
{
    // The opposite default to parse_source_utf8(): a wrong size or any nonzero number means on,
    // and only a stored 0 means off.
    return bytes.size() != kHostWindowRunBytes || get32(bytes, 0) != 0;
}

Settings read_settings()
{
    auto bytes = read_value(kSettingsValue, kSettingsBytes);
    Settings s = bytes ? parse_settings(*bytes) : Settings{};
    auto utf8 = read_value(kSourceUtf8Value, kSourceUtf8Bytes);
    // The switches are read even when the main record was refused, so losing one value does not
    // reset the others.
    s.utf8_sources = utf8 && parse_source_utf8(*utf8);
    auto host = read_value(kHostWindowRunValue, kHostWindowRunBytes);
    s.host_window_run = !host || parse_host_window_run(*host);
    return s;
}

bool write_source_utf8(bool on)
{
    return q9::reg_write(q9::RegRoot::current_user, kSettingsKey, kSourceUtf8Value, source_utf8_bytes(on));
}

bool write_host_window_run(bool on)
{
    return q9::reg_write(q9::RegRoot::current_user, kSettingsKey, kHostWindowRunValue, host_window_run_bytes(on));
}

bool write_settings(const Settings& s)
{
    const bool record = q9::reg_write(q9::RegRoot::current_user, kSettingsKey, kSettingsValue, settings_bytes(s));
    const bool utf8 = write_source_utf8(s.utf8_sources);
    // All three writes are tried even if an earlier one fails; calling this one after utf8 or
    // record in the chain would let a failure skip it.
    return write_host_window_run(s.host_window_run) && utf8 && record;
}

void RecentList::remove(std::string_view path)
{
    // The comparison ignores case, and only the first match goes. That is enough while add() is
    // what fills the list, since it removes a match before each insert.
    auto it = std::find_if(paths.begin(), paths.end(),
                           [&](const std::string& p) { return q9::equals_ignoring_case(p, path); });
    if (it != paths.end()) paths.erase(it);
}

void RecentList::add(std::string_view path)
{
    // Refuses what the fixed field could not give back: an empty or overlong path, or one with a
    // NUL, where reading would stop.
    if (path.empty() || path.size() > kPathMax || path.find('\0') != std::string_view::npos) return;
    // Removing first makes a repeated path move to the front instead of standing twice: adding
    // /b.c to /a.c, /b.c gives /b.c, /a.c. It also keeps a full list from losing its oldest entry
    // for nothing.
    remove(path);
    paths.insert(paths.begin(), std::string(path));
    if (paths.size() > static_cast<size_t>(kRecentEntries)) paths.resize(kRecentEntries);
}

std::string recent_bytes(const RecentList& list)
{
    std::string out(kRecentBytes, '\0');
    int count = static_cast<int>(std::min<size_t>(list.paths.size(), kRecentEntries));
    put32(out, 0, count);
    // Entry i starts after the 4-byte count and i whole fields; unused fields stay zero.
    for (int i = 0; i < count; ++i) put_field(out, 4 + kPathField * i, list.paths[i]);
    return out;
}

RecentList parse_recent(std::string_view in)
{
    RecentList list;
    if (in.size() != kRecentBytes) return list;
    // The stored count may be any number, so it is limited before the loop: a negative one gives
    // an empty list, and a huge one cannot read past the record.
    int32_t count = std::clamp<int32_t>(get32(in, 0), 0, kRecentEntries);
    for (int i = 0; i < count; ++i) list.paths.push_back(get_field(in, 4 + kPathField * i, kPathField));
    return list;
}

RecentList read_recent()
{
    auto bytes = read_value(kRecentValue, kRecentBytes);
    return bytes ? parse_recent(*bytes) : RecentList{};
}

bool write_recent(const RecentList& list)
{
    return q9::reg_write(q9::RegRoot::current_user, kSettingsKey, kRecentValue, recent_bytes(list));
}

bool add_recent(std::string_view path)
{
    // Reads the stored list afresh, so entries written by another running copy since the last read
    // are kept. A list that cannot be read starts empty and is then replaced.
    RecentList list = read_recent();
    list.add(path);
    return write_recent(list);
}

}  // namespace q9dev
