// Fixed measuring for the model tests: the dialog base unit of 96 dpi and a
// text 6 pixels wide per byte.
#pragma once
#include <string_view>

#include "item_table.h"

namespace q9test {

inline q9dev::Metrics fixed_metrics()
{
    q9dev::Metrics m;
    m.base_unit = 8;
    m.text_width = [](std::string_view text) { return static_cast<int>(text.size()) * 6; };
    return m;
}

}  // namespace q9test
