// The system-function table and its lookups by number and by name.
#include "sysfunc_table.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace q9 {

// The C-library functions and host services a macro can call, by the number
// that a `call ex` instruction carries. Ascending by number. Two names differ
// from the C library on purpose: 403 is "mommove" and 413 is "strbrk".
constexpr SysFunc kSysFuncs[kSysFuncCount] = {
    {101, "printf", 'i', "s."},
    {102, "sprintf", 'i', "ss."},
    {103, "puts", 'i', "s"},
    {104, "putchar", 'i', "i"},
    {105, "sscanf", 'i', "ss."},
    {110, "fclose", 'i', "p"},
    {111, "feof", 'i', "p"},
    {112, "fflush", 'i', "p"},
    {113, "fgetc", 'i', "p"},
    {114, "fgets", 'p', "sip"},
    {115, "fopen", 'p', "ss"},
    {116, "fprintf", 'i', "ps."},
    {117, "fputc", 'i', "ip"},
    {118, "fputs", 'i', "sp"},
    {119, "fread", 'i', "piip"},
    {120, "fscanf", 'i', "ps."},
    {121, "fseek", 'i', "pii"},
    {122, "ftell", 'i', "p"},
    {123, "fwrite", 'i', "piip"},
    {124, "rewind", 'v', "p"},
    {125, "ungetc", 'i', "ip"},
    {201, "rand", 'i', ""},
    {202, "srand", 'v', "i"},
    {203, "calloc", 'p', "ii"},
    {204, "malloc", 'p', "i"},
    {205, "realloc", 'p', "pi"},
    {206, "free", 'v', "p"},
    {208, "bsearch", 'p', "ppiif"},
    {209, "qsort", 'v', "piif"},
    {210, "abs", 'i', "i"},
    {211, "div", 'R', "ii"},
    {212, "atoi", 'i', "s"},
    {213, "atof", 'd', "s"},
    {301, "acos", 'd', "d"},
    {302, "asin", 'd', "d"},
    {303, "atan", 'd', "d"},
    {304, "atan2", 'd', "dd"},
    {305, "sin", 'd', "d"},
    {306, "cos", 'd', "d"},
    {307, "tan", 'd', "d"},
    {308, "cosh", 'd', "d"},
    {309, "sinh", 'd', "d"},
    {310, "tanh", 'd', "d"},
    {311, "exp", 'd', "d"},
    {314, "log", 'd', "d"},
    {315, "log10", 'd', "d"},
    {317, "pow", 'd', "dd"},
    {318, "sqrt", 'd', "d"},
    {319, "ceil", 'd', "d"},
    {320, "floor", 'd', "d"},
    {321, "fmod", 'd', "dd"},
    {322, "fabs", 'd', "d"},
    {323, "hypot", 'd', "dd"},
    {401, "memcmp", 'i', "ppi"},
    {402, "memcpy", 'p', "ppi"},
    {403, "mommove", 'p', "ppi"},
    {404, "memset", 'p', "pii"},
    {405, "strcpy", 'p', "ss"},
    {406, "strncpy", 'p', "ssi"},
    {407, "strcat", 'p', "ss"},
    {408, "strncat", 'p', "ssi"},
    {409, "strcmp", 'i', "ss"},
    {410, "strncmp", 'i', "ssi"},
    {411, "strchr", 'p', "si"},
    {412, "strcspn", 'i', "ss"},
    {413, "strbrk", 'p', "ss"},
    {414, "strrchr", 'p', "si"},
    {415, "strspn", 'i', "ss"},
    {416, "strstr", 'p', "ss"},
    {417, "strtok", 'p', "ss"},
    {418, "strlen", 'i', "s"},
    {501, "asctime", 'p', "p"},
    {502, "clock", 'i', ""},
    {503, "ctime", 'p', "p"},
    {504, "localtime", 'p', "p"},
    {505, "mktime", 'i', "p"},
    {506, "strftime", 'i', "sisp"},
    {507, "time", 'i', "p"},
    {508, "gmtime", 'p', "p"},
    {601, "isalnum", 'i', "i"},
    {602, "isalpha", 'i', "i"},
    {603, "iscntrl", 'i', "i"},
    {604, "isdigit", 'i', "i"},
    {605, "isgraph", 'i', "i"},
    {606, "islower", 'i', "i"},
    {607, "isprint", 'i', "i"},
    {608, "ispunct", 'i', "i"},
    {609, "isspace", 'i', "i"},
    {610, "isupper", 'i', "i"},
    {611, "isxdigit", 'i', "i"},
    {612, "tolower", 'i', "i"},
    {613, "toupper", 'i', "i"},
    {701, "tickcount", 'i', ""},
    {1001, "q9DispatchProc", 'i', "iii"},
    {1002, "q9CreateItem", 'i', "iiiisi"},
    {1003, "q9EnableItem", 'i', "iii"},
    {1101, "q9GetItemInt", 'i', "ii"},
    {1102, "q9GetItemValues", 'i', "iiDi"},
    {1103, "q9GetItemAngles", 'i', "iiDi"},
    {1104, "q9GetItemText", 'i', "iibi"},
    {1201, "q9SetItemInt", 'i', "iii"},
    {1202, "q9SetItemValues", 'i', "iipi"},
    {1203, "q9SetItemAngles", 'i', "iipi"},
    {1204, "q9SetItemText", 'i', "iis"},
    {1211, "q9GetFocus", 'i', "i"},
    {1212, "q9SetFocus", 'i', "ii"},
    {1301, "q9SetProc", 'i', "if"},
    {1302, "q9SetProcParam", 'i', "ii"},
    {1401, "q9GetPoint", 'i', "sQ"},
    {1402, "q9GetXPoint", 'i', "sQI"},
    {1501, "q9MakePontObject", 'o', "Pp"},
    {1502, "q9MakeLineObject", 'o', "pp"},
    {1503, "q9MakeCrclObject", 'o', "pp"},
    {1504, "q9MakeElipObject", 'o', "pp"},
    {1505, "q9MakeTextObject", 'o', "pp"},
    {1506, "q9MakeBezrObject", 'o', "Pip"},
    {1507, "q9MakePllnObject", 'o', "Pip"},
    {1508, "q9MakePlgnObject", 'o', "Pip"},
    {1520, "q9MakeGropObject", 'o', "pi"},
    {1530, "q9MakeBoxObjects", 'i', "ppI"},
    {1531, "q9DeleteObject", 'i', "i"},
    {1532, "q9DeleteExObject", 'i', "ii"},
    {1533, "q9GroupObjectEx", 'o', "pii"},
    {1534, "q9GroupObject", 'o', "pi"},
    {1601, "q9SetObjAttr", 'i', "ip"},
    {1602, "q9EchoObject", 'i', "ii"},
    {1603, "q9DrawObject", 'i', "i"},
    {1604, "q9StepHideObject", 'i', "i"},
    {1605, "q9StepObject", 'i', "i"},
    {1606, "q9UndoObject", 'i', "i"},
    {1607, "q9CopyObject", 'o', "idd"},
    {1608, "q9MoveObject", 'i', "idd"},
    {1609, "q9AttrObject", 'i', "iX"},
    {1610, "q9JoinObject", 'o', "ii"},
    {1611, "q9EnvelopeObject", 'i', "iX"},
    {1612, "q9GetXpObjToObj", 'i', "iiQi"},
    {1613, "q9GetSpceObjToObj", 'd', "ii"},
    {1614, "q9GetTangObjToObj", 'i', "iiXi"},
    {1701, "q9EndsObject", 'i', "iQQ"},
    {1702, "q9TrimingObject", 'i', "iiP"},
    {1703, "q9CutObject", 'i', "iP"},
    {1704, "q9RoundFilletObject", 'o', "iid"},
    {1705, "q9FlatFilletObject", 'o', "iid"},
    {1706, "q9CaveFilletObject", 'o', "iid"},
    {1801, "q9GetObjectEdge", 'i', "iPQ"},
    {1802, "q9DuplicateObject", 'o', "i"},
    {1803, "q9GetCenterObjToObj", 'i', "iiQ"},
    {1901, "q9MakeDummyPontObject", 'o', "P"},
    {1902, "q9MakeDummyLineObject", 'o', "p"},
    {1903, "q9MakeDummyCrclObject", 'o', "p"},
    {2001, "q9NormPontObject", 'i', "iQ"},
    {2002, "q9NormLineObject", 'i', "iX"},
    {2003, "q9NormCrclObject", 'i', "iX"},
    {2004, "q9NormElipObject", 'i', "iX"},
    {2101, "q9StepSelectObject", 'i', "si"},
    {2102, "q9UndoSelectObject", 'i', ""},
    {2103, "q9CheckSelectObject", 'i', "i"},
    {2104, "q9CheckSelectObjRect", 'i', "pi"},
    {2105, "q9ClearSelectObject", 'i', ""},
    {2106, "q9UncheckSelectObject", 'i', "i"},
    {2201, "q9EnumObject", 'i', "ii"},
    {2202, "q9EnumAllObject", 'i', "i"},
    {2203, "q9EnumSelectObject", 'i', "ii"},
    {2204, "q9EnumSelectAllObject", 'i', "i"},
    {3001, "q9GmPolylineLength", 'd', "Pi"},
    {3002, "q9GmPolygonSquare", 'd', "Pi"},
    {3003, "q9Gm2PointAngle", 'd', "PP"},
    {3004, "q9Gm3PointAngle", 'd', "PPP"},
    {3005, "q9Gm2PointLength", 'd', "PP"},
    {3101, "q9GmTrAfin", 'i', "XPddddd"},
    {3102, "q9GmTrAfinPont", 'i', "pP"},
    {3103, "q9GmTrAfinLine", 'i', "pp"},
    {3104, "q9GmTrAfinCrcl", 'i', "pp"},
    {3105, "q9GmTrAfinCarc", 'i', "pp"},
    {3106, "q9GmTrAfinElip", 'i', "pp"},
    {3107, "q9GmTrAfinEarc", 'i', "pp"},
    {3108, "q9GmTrAfinText", 'i', "pp"},
    {3109, "q9GmTrAfinPlln", 'i', "pPi"},
    {3201, "q9GmTrRev", 'i', "Xp"},
    {3202, "q9GmTrRevPont", 'i', "pP"},
    {3203, "q9GmTrRevLine", 'i', "pp"},
    {3204, "q9GmTrRevCrcl", 'i', "pp"},
    {3205, "q9GmTrRevCarc", 'i', "pp"},
    {3206, "q9GmTrRevElip", 'i', "pp"},
    {3207, "q9GmTrRevEarc", 'i', "pp"},
    {3208, "q9GmTrRevText", 'i', "pp"},
    {3209, "q9GmTrRevPlln", 'i', "pPi"},
    {3220, "q9GmTrSplnPtoQ", 'i', "PiQi"},
    {3221, "q9GmTrBezrPtoQ", 'i', "PiQi"},
    {3222, "q9GmTrBezrQtoQ", 'i', "PiQi"},
    {3301, "q9GmGetNearestPos", 'i', "iPQ"},
    {3302, "q9GmTangPontToCrcl", 'i', "PpQi"},
    {3303, "q9GmTangCrclToCrcl", 'i', "ppXi"},
    {3401, "q9GmPointInPoint", 'i', "PPd"},
    {3402, "q9GmPointInLine", 'i', "Ppd"},
    {3403, "q9GmPointInCarc", 'i', "Ppd"},
    {3404, "q9GmPointInEarc", 'i', "Ppd"},
    {3405, "q9GmPointInPlln", 'i', "PPid"},
    {3406, "q9GmPointInPlgn", 'i', "PPi"},
    {3411, "q9GmPointInRect", 'i', "Pp"},
    {3412, "q9GmLineInRect", 'i', "pp"},
    {3413, "q9GmRectInRect", 'i', "pp"},
    {3414, "q9GmCrclInRect", 'i', "pp"},
    {3415, "q9GmCarcInRect", 'i', "pp"},
    {3416, "q9GmElipInRect", 'i', "pp"},
    {3417, "q9GmEarcInRect", 'i', "pp"},
    {3418, "q9GmTextInRect", 'i', "pp"},
    {3419, "q9GmBezrInRect", 'i', "Pip"},
    {3420, "q9GmPllnInRect", 'i', "Pip"},
    {3421, "q9GmPlgnInRect", 'i', "Pip"},
    {3431, "q9GmOfsetLine", 'i', "pdX"},
    {3432, "q9GmOfsetCrcl", 'i', "pdX"},
    {3433, "q9GmOfsetPlln", 'i', "PidQ"},
    {3441, "q9GmTrBLtoXY", 'i', "PiQ"},
    {3442, "q9GmTrXYtoBL", 'i', "PiQ"},
    {3443, "q9GmTrBLtoBL", 'i', "PiiQ"},
    {3444, "q9GmTrXYtoXY", 'i', "PiiQ"},
    {3451, "q9GmTriangulationPolygon", 'i', "PiIi"},
    {4001, "q9AxisGetAngle", 'd', ""},
    {4002, "q9GetCurrentScale", 'd', ""},
    {4003, "q9GetScale", 'd', "i"},
    {4004, "q9GetPenWidth", 'd', "i"},
    {4005, "q9GetTxtStyleName", 'i', "ibi"},
    {4006, "q9GetTxtStyleByNo", 'i', "iX"},
    {4007, "q9GetTxtStyleByObj", 'i', "i"},
    {4008, "q9GetTextLength", 'd', "sid"},
    {4009, "q9GetCurrentLayer", 'i', ""},
    {4010, "q9SetCurrentLayer", 'i', "i"},
    {4011, "q9GetCurrentPenNo", 'i', ""},
    {4012, "q9GetCurrentLtype", 'i', ""},
    {4013, "q9GetPaperType", 'i', ""},
    {4014, "q9GetPaperSize", 'i', "Q"},
    {4015, "q9GetLayerInfo", 'i', "iX"},
    {4016, "q9SetLayerInfo", 'i', "ip"},
    {4017, "q9GetLayerState", 'i', "i"},
    {4501, "q9DrawPont", 'i', "Pi"},
    {4502, "q9DrawLine", 'i', "pi"},
    {4503, "q9DrawRect", 'i', "pi"},
    {4504, "q9DrawCrcl", 'i', "pi"},
    {4505, "q9DrawCarc", 'i', "pi"},
    {4506, "q9DrawElip", 'i', "pi"},
    {4507, "q9DrawEarc", 'i', "pi"},
    {4508, "q9DrawText", 'i', "pi"},
    {4509, "q9DrawBezr", 'i', "Pii"},
    {4510, "q9DrawPlln", 'i', "Pii"},
    {4511, "q9DrawPlgn", 'i', "Pii"},
    {4599, "q9DrawFlash", 'i', ""},
    {4601, "q9RedrawObject", 'i', "i"},
    {4602, "q9DrawHomePosition", 'i', ""},
    {4603, "q9DrawPanning", 'i', "dd"},
    {5001, "q9StatusText", 'i', "s"},
    {5002, "q9Beep", 'i', "i"},
    {5003, "q9SendMessage", 'i', "iiii"},
    {5004, "q9PostMessage", 'i', "iiii"},
    {5005, "q9MessageBox", 'i', "ssi"},
    {5006, "q9GetWindow", 'i', ""},
    {5051, "q9GetProfileStr", 'i', "sssbi"},
    {5052, "q9GetProfileInt", 'i', "ssi"},
    {5053, "q9GetProfileDbl", 'd', "ssd"},
    {5054, "q9SetProfileStr", 'i', "sss"},
    {5055, "q9SetProfileInt", 'i', "ssi"},
    {5056, "q9SetProfileDbl", 'i', "ssd"},
    {5101, "q9GetVersion", 'i', ""},
    {5102, "q9GetModuleFolder", 'i', "bi"},
    {5103, "q9GetMacroFileName", 'i', "bi"},
};

namespace {

// Accepts a result letter by searching the fixed list in the view. Zero is refused: the explicit
// test catches it, and the view's length stops before the literal's terminator. Being constexpr,
// it can run inside the static_assert below. A new result letter has to be added here as well as
// to the table, or the build stops.
constexpr bool is_result_code(char c)
{
    return c != 0 && std::string_view("vidpoR").find(c) != std::string_view::npos;
}

// Works as is_result_code does, for one letter of a parameter string. The two sets overlap but
// differ: 'o', 'v' and 'R' are results only, while 's', 'f' and '.' are parameters only. The place
// of '.' within the string is checked by the caller, not here.
constexpr bool is_param_code(char c)
{
    return c != 0 && std::string_view("idsbpPQDIXf.").find(c) != std::string_view::npos;
}

// The lookup by number needs the order; every entry needs codes the host can
// read its call by.
constexpr bool table_is_sound()
{
    // Walks the table once and stops at the first bad entry. Rows beyond kSysFuncCount would not
    // compile, because the array has that bound. Missing rows would be zero-filled, and their
    // number 0 after a positive number fails the order test, so the count in the header and the
    // rows here must change together.
    for (int i = 0; i < kSysFuncCount; ++i) {
        const SysFunc& f = kSysFuncs[i];
        // Using >= refuses equal numbers as well as falling ones, so a number has one entry. Gaps
        // are fine: 125 followed by 201 passes, while a second 201 after 201 fails. The i > 0 test
        // keeps the first entry from looking at index -1.
        if (i > 0 && kSysFuncs[i - 1].number >= f.number) return false;
        // The pointer tests come before the reads that depend on them: name before *name here, and
        // params before the loop below. An empty parameter string is valid, as for "rand", which
        // takes no arguments; only a null one is refused.
        if (!f.name || !*f.name || !is_result_code(f.result) || !f.params) return false;
        // Each letter must be known, and '.' must be the last one, since the variable arguments
        // have no fixed codes after them. "ss." passes; "s.i" would fail at the '.', because p[1]
        // is 'i'. Reading p[1] stays within the string, as *p is not the terminator there.
        for (const char* p = f.params; *p; ++p)
            if (!is_param_code(*p) || (*p == '.' && p[1] != 0)) return false;
    }
    return true;
}
// Evaluated while compiling, so a misplaced row or mistyped code breaks the build instead of
// making a lookup miss at run time.
static_assert(table_is_sound(), "system functions out of order or with an unknown type code");

// Compares an index from kByName with a searched name, in the argument order std::lower_bound
// uses: element first, sought value second. It must order names exactly as the sort below does, or
// the binary search would look in the wrong half.
bool name_before(int16_t a, std::string_view name) { return std::string_view(kSysFuncs[a].name) < name; }

// The table's indices in byte order of the names, sorted when the kit is
// built, so a lookup by name needs no setup and no lock.
constexpr std::array<int16_t, kSysFuncCount> kByName = [] {
    // Indices rather than pointers or copies keep this order small and leave kSysFuncs in number
    // order. int16_t holds the 265 positions easily; the type would have to grow only past 32767
    // entries.
    std::array<int16_t, kSysFuncCount> v{};
    // Starts from 0, 1, 2 and so on, so that sorting merely permutes the indices and each table
    // entry stays present exactly once.
    for (int i = 0; i < kSysFuncCount; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(i);
    // Orders the indices by the names they refer to, not by their own values. Bytes are compared,
    // so capitals come before small letters: "q9GetXPoint" sorts before "q9GetXpObjToObj" because
    // 'P' is less than 'p'. std::sort does not keep equal elements in order, but the uniqueness
    // check below leaves no equal names.
    std::sort(v.begin(), v.end(),
              [](int16_t a, int16_t b) { return std::string_view(kSysFuncs[a].name) < kSysFuncs[b].name; });
    return v;
}();

// A name binds one number: the compiler and the answers script must agree.
constexpr bool names_are_unique()
{
    // Equal names end up side by side after the sort, so comparing each entry with the one before
    // it finds any duplicate without testing every pair. Starting at 1 gives the first comparison
    // a predecessor.
    for (size_t i = 1; i < kByName.size(); ++i)
        if (std::string_view(kSysFuncs[kByName[i - 1]].name) == kSysFuncs[kByName[i]].name) return false;
    return true;
}
// With a shared name, find_sysfunc_named could return just one of the two entries, and the other
// number could not be reached by name.
static_assert(names_are_unique(), "two system functions share a name");

}  // namespace

// Binary search over the number order that table_is_sound proves, about nine comparisons for 265
// entries. The result points into the constant table itself, so it stays valid for the whole run
// and the caller must not free it.
const SysFunc* find_sysfunc(int32_t number)
{
    // Finds the first entry whose number is not less than the one sought. For a number in a gap
    // that is the next entry: 207 lands on 208. For a number above the last, such as 6000, it is
    // the end.
    auto it = std::lower_bound(std::begin(kSysFuncs), std::end(kSysFuncs), number,
                               [](const SysFunc& f, int32_t n) { return f.number < n; });
    // The end test must come first, since there is no entry to read there. The equality test then
    // turns a landing on a neighbour into a miss, so 207 gives nullptr and not the entry for 208.
    // Negative numbers land on 101 and miss in the same way.
    if (it != std::end(kSysFuncs) && it->number == number) return &*it;
    return nullptr;
}

// Goes through find_sysfunc, so both agree on which numbers exist. The name is a string literal
// that outlives any caller. For 403 it gives the table's own spelling, "mommove". Check for
// nullptr before making a std::string or string_view of the result.
const char* sysfunc_name(int32_t number)
{
    const SysFunc* f = find_sysfunc(number);
    return f ? f->name : nullptr;
}

// Searches kByName, then follows the index found back into kSysFuncs, so it returns the same entry
// address as find_sysfunc gives for that entry's number. An empty name is harmless: it lands on
// the first name, "abs", and fails the comparison.
const SysFunc* find_sysfunc_named(std::string_view name)
{
    // Finds the first name not less than the one sought. "memmove" is not in the table and lands
    // on "memset", the next name in byte order.
    auto it = std::lower_bound(kByName.begin(), kByName.end(), name, name_before);
    // Whole views are compared, length included, so a mere prefix is a miss: "str" lands on
    // "strbrk" but does not equal it. As in find_sysfunc, the end test has to precede the read
    // through the iterator.
    if (it != kByName.end() && kSysFuncs[*it].name == name) return &kSysFuncs[*it];
    return nullptr;
}

}  // namespace q9
