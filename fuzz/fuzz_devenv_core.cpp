// Arbitrary file bytes through q9dev's text handling: every byte must come
// back from the CP932 round trip, a loaded source must save as its lines with
// CR LF, and the output pane's jump and find must stay inside their lines, and
// a run's error line must be a runner's own message line.
// The first 340 bytes, read as a stored settings record, must give a window,
// a font size and a layout within their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cp932_text.h"
#include "find_text.h"
#include "item_lines.h"
#include "layout.h"
#include "settings.h"
#include "output_text.h"
#include "text_file.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // CP932 round trips, directly and through UTF-8 and UTF-16.
    check(q9dev::cp932_encode(q9dev::cp932_decode(bytes)).bytes == bytes);
    auto via8 = q9dev::utf8_to_cp932(q9dev::cp932_to_utf8(bytes));
    check(via8.bytes == bytes && via8.unmappable == 0);
    check(q9dev::utf16_to_cp932(q9dev::cp932_to_utf16(bytes)).bytes == bytes);

    // Load and save passes: the file's lines come back, each ended by CR LF.
    q9dev::KeepItemLines keep;
    q9dev::LoadedText loaded = q9dev::load_pass(bytes, keep);
    std::string saved = q9dev::save_pass(loaded.text, keep);
    std::string expected;
    for (const std::string& line : q9dev::split_file_lines(bytes)) expected += line + "\r\n";
    check(saved == expected);
    check(q9dev::load_pass(saved, keep).text == loaded.text);

    // Output pane: appending keeps the limit; jumps and finds stay in range.
    q9dev::OutputText out;
    for (int i = 0; i < 8; ++i) out.append(bytes);
    check(out.size() <= q9dev::kOutputLimit || bytes.size() > q9dev::kOutputTrim);
    auto lines = q9dev::split_editor_lines(loaded.text);
    for (size_t i = 0; i < lines.size() && i < 64; ++i) {
        auto target = q9dev::jump_target(lines[i], static_cast<int>(lines.size()));
        check(!target || (*target >= 0 && *target < static_cast<int>(lines.size())));
    }
    auto next = q9dev::next_message_line(loaded.text, -1, true);
    check(!next || q9dev::message_line_number(lines.at(static_cast<size_t>(*next))) > 0);
    // F8 goes round: from any line it finds a message line whenever there is one.
    if (!lines.empty()) {
        auto step = q9dev::step_message_line(lines, static_cast<int>(lines.size()) - 1, true);
        check(step.has_value() == next.has_value() && (!step || *step == *next));
    }
    // A run's run-time error: a runner's own line that names a source line,
    // and no such line after it.
    if (auto e = q9dev::run_error_line(lines)) {
        const std::string& l = lines.at(static_cast<size_t>(*e));
        check((l.starts_with("q9run: ") || l.starts_with("q9host: ")) && q9dev::message_line_number(l) > 0);
        for (size_t i = static_cast<size_t>(*e) + 1; i < lines.size() && i < static_cast<size_t>(*e) + 64; ++i)
            check(!(lines[i].starts_with("q9run: ") || lines[i].starts_with("q9host: ")) ||
                  q9dev::message_line_number(lines[i]) == 0);
    }
    if (!lines.empty() && !lines[0].empty()) {
        std::string find = lines[0].substr(0, 8);
        for (bool forward : {true, false}) {
            auto m = forward ? q9dev::find_forward(lines, 0, 1, find)
                             : q9dev::find_backward(lines, static_cast<int>(lines.size()), 0, find);
            check(!m || (m->column + m->length <= q9dev::kFindWindow &&
                         lines.at(static_cast<size_t>(m->line)).compare(m->column, m->length, find) == 0));
        }
    }

    // A settings record of any values.
    if (bytes.size() >= q9dev::kSettingsBytes) {
        const q9dev::Settings s = q9dev::parse_settings(bytes.substr(0, q9dev::kSettingsBytes));
        const q9dev::WindowPlace p = q9dev::window_place(s);
        const int limit = q9dev::kWindowCoordinateLimit;
        check(p.left >= -limit && p.left <= limit && p.top >= -limit && p.top <= limit);
        check(p.width >= 0 && p.width <= limit && p.height >= 0 && p.height <= limit);
        const int px = q9dev::font_pixel_size(s.font);
        check(s.font.height == 0 ? px == 0 : px >= 1 && px <= q9dev::kMaxFontPixels);
        for (const q9dev::Frame f : {q9dev::Frame{26, 20, 800, 600}, q9dev::Frame{26, 20, 197, 150},
                                     q9dev::Frame{26, 20, 16777215, 16777215}}) {
            const q9dev::Layout l = q9dev::layout_window(f, s.output_height);
            check(l.pane.height >= q9dev::kMinWorkspace && l.output.height >= 0);
        }
    }
    return 0;
}
