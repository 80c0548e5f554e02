// What the kit tells about its names, built in at build time: the system
// functions as the kit header declares them, with the guide's line on each,
// and the guide's explanation of each diagnostic code.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "index.h"

namespace q9ls {

struct KitDocs {
    // The kit header as built in (no path), indexed.
    std::shared_ptr<FileIndex> header;
    // function name -> what it does (functions.txt)
    std::map<std::string, std::string, std::less<>> function_docs;

    // The system-function number of a name, 0 when it is none.
    static int system_number(std::string_view name);
};

// Read once, on first use.
const KitDocs& kit_docs();

}  // namespace q9ls
