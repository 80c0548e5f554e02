// The names the editor colours as the kit's own: system functions, types and
// constants, read from the kit header beside the program.
#pragma once
#include <set>
#include <string>
#include <string_view>

namespace q9dev {

struct KitNames {
    std::set<std::string> functions;  // declared functions (the system functions)
    std::set<std::string> types;      // typedef names
    std::set<std::string> constants;  // #define names
};

// Scans the text of a header: "name(...);" declarations, typedefs and defines.
KitNames scan_kit_header(std::string_view text);

// Reads <program folder>/include/q9macro.h; empty sets when it is missing.
KitNames load_kit_names(const std::string& program_folder);

}  // namespace q9dev
