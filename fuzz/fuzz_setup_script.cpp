// The setup script reader and the entry resolution against arbitrary
// scripts: every resolved path must stay inside the folder it belongs to;
// and the text conversion, whose UTF-8 must always be well-formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/entries.h"
#include "core/safepath.h"
#include "core/script.h"
#include "core/shortcuts.h"
#include "core/text.h"
#include "cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    // Whatever the bytes, the conversion gives well-formed UTF-8, and the
    // way back takes any bytes.
    if (!q9::cp932::from_utf8(q9setup::to_utf8(text))) std::abort();
    q9setup::to_cp932(text);
    q9setup::Session s;
    s.places = q9setup::user_places("/home/fuzz");
    s.setup_dir = "/kit/";
    s.program_path = "/kit/setup";
    s.program_name = "setup";
    s.script_path = "/kit/setup.INF";
    s.install_folder = "/home/fuzz/.local/opt/Kit/";
    s.script = q9setup::read_script(q9setup::Profile::parse(text));
    for (int i = -1; i <= static_cast<int>(s.script.files.size()); ++i) {
        q9setup::FileEntry e = q9setup::resolve_file(s, i);
        if (!e.dest.empty() && !q9setup::is_inside(e.dest, e.root)) std::abort();
        if (i > 0 && !e.source.empty() && !q9setup::is_inside(e.source, s.setup_dir)) std::abort();
    }
    for (const q9setup::GroupEntry& g : s.script.groups) {
        q9setup::Target t = q9setup::resolve_target(s, g.target);
        if (!t.program.empty() && !q9setup::is_inside(t.program, s.install_folder)) std::abort();
        std::string name = q9setup::shortcut_file_name(g.name);
        if (name.find('/') != std::string::npos || name == "..") std::abort();
        q9setup::desktop_entry(name, t.program, t.arguments, s.install_folder);
    }
    // An accepted title is one key name: no '/' or NUL, no '\' at either end.
    const std::string& title = s.script.title;
    if (q9setup::names_one_uninstall_key(title) &&
        (title.find_first_of(std::string("/\0", 2)) != std::string::npos || title.front() == '\\' ||
         title.back() == '\\'))
        std::abort();
    for (const std::string& r : s.script.regs) {
        // A key that is accepted never names a "." or ".." component.
        if (auto key = q9setup::parse_reg_entry(r)) {
            std::string k = "\\" + key->key + "\\";
            for (const char* bad : {"\\..\\", "\\.\\", "/../", "/./", "\\../", "/..\\"})
                if (k.find(bad) != std::string::npos) std::abort();
        }
    }
    return 0;
}
