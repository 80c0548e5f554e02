/*
 * Holds the number-to-name table and the binary search over it. The search relies on the rows
 * standing in strictly ascending order of number, and nothing checks that at run time, so a new
 * row must go in at its sorted place and kSysFuncCount must grow with it. A count larger than the
 * number of rows would fill the end with zero numbers and null names, which breaks the order; a
 * smaller one does not compile. The header include is needed for linkage too: its extern
 * declaration makes this const array visible to other source files.
 */
#include "sysfunc_table.h"

namespace q9 {

// The C-library functions and host services a macro can call, by the number
// that a `call ex` instruction carries. Ascending by number. Two names differ
// from the C library on purpose: 403 is "mommove" and 413 is "strbrk".
const SysFunc kSysFuncs[kSysFuncCount] = {
    {101, "printf"}, {102, "sprintf"}, {103, "puts"}, {104, "putchar"}, {105, "sscanf"},
    {110, "fclose"}, {111, "feof"}, {112, "fflush"}, {113, "fgetc"}, {114, "fgets"},
    {115, "fopen"}, {116, "fprintf"}, {117, "fputc"}, {118, "fputs"}, {119, "fread"},
    {120, "fscanf"}, {121, "fseek"}, {122, "ftell"}, {123, "fwrite"}, {124, "rewind"},
    {125, "ungetc"}, {201, "rand"}, {202, "srand"}, {203, "calloc"}, {204, "malloc"},
    {205, "realloc"}, {206, "free"}, {208, "bsearch"}, {209, "qsort"}, {210, "abs"},
    {211, "div"}, {212, "atoi"}, {213, "atof"}, {301, "acos"}, {302, "asin"},
    {303, "atan"}, {304, "atan2"}, {305, "sin"}, {306, "cos"}, {307, "tan"}, {308, "cosh"},
    {309, "sinh"}, {310, "tanh"}, {311, "exp"}, {314, "log"}, {315, "log10"}, {317, "pow"},
    {318, "sqrt"}, {319, "ceil"}, {320, "floor"}, {321, "fmod"}, {322, "fabs"},
    {323, "hypot"}, {401, "memcmp"}, {402, "memcpy"}, {403, "mommove"}, {404, "memset"},
    {405, "strcpy"}, {406, "strncpy"}, {407, "strcat"}, {408, "strncat"}, {409, "strcmp"},
    {410, "strncmp"}, {411, "strchr"}, {412, "strcspn"}, {413, "strbrk"}, {414, "strrchr"},
    {415, "strspn"}, {416, "strstr"}, {417, "strtok"}, {418, "strlen"}, {501, "asctime"},
    {502, "clock"}, {503, "ctime"}, {504, "localtime"}, {505, "mktime"}, {506, "strftime"},
    {507, "time"}, {508, "gmtime"}, {601, "isalnum"}, {602, "isalpha"}, {603, "iscntrl"},
    {604, "isdigit"}, {605, "isgraph"}, {606, "islower"}, {607, "isprint"},
    {608, "ispunct"}, {609, "isspace"}, {610, "isupper"}, {611, "isxdigit"},
    {612, "tolower"}, {613, "toupper"}, {701, "tickcount"}, {1001, "q9DispatchProc"},
    {1002, "q9CreateItem"}, {1003, "q9EnableItem"}, {1101, "q9GetItemInt"},
    {1102, "q9GetItemValues"}, {1103, "q9GetItemAngles"}, {1104, "q9GetItemText"},
    {1201, "q9SetItemInt"}, {1202, "q9SetItemValues"}, {1203, "q9SetItemAngles"},
    {1204, "q9SetItemText"}, {1211, "q9GetFocus"}, {1212, "q9SetFocus"},
    {1301, "q9SetProc"}, {1302, "q9SetProcParam"}, {1401, "q9GetPoint"},
    {1402, "q9GetXPoint"}, {1501, "q9MakePontObject"}, {1502, "q9MakeLineObject"},
    {1503, "q9MakeCrclObject"}, {1504, "q9MakeElipObject"}, {1505, "q9MakeTextObject"},
    {1506, "q9MakeBezrObject"}, {1507, "q9MakePllnObject"}, {1508, "q9MakePlgnObject"},
    {1520, "q9MakeGropObject"}, {1530, "q9MakeBoxObjects"}, {1531, "q9DeleteObject"},
    {1532, "q9DeleteExObject"}, {1533, "q9GroupObjectEx"}, {1534, "q9GroupObject"},
    {1601, "q9SetObjAttr"}, {1602, "q9EchoObject"}, {1603, "q9DrawObject"},
    {1604, "q9StepHideObject"}, {1605, "q9StepObject"}, {1606, "q9UndoObject"},
    {1607, "q9CopyObject"}, {1608, "q9MoveObject"}, {1609, "q9AttrObject"},
    {1610, "q9JoinObject"}, {1611, "q9EnvelopeObject"}, {1612, "q9GetXpObjToObj"},
    {1613, "q9GetSpceObjToObj"}, {1614, "q9GetTangObjToObj"}, {1701, "q9EndsObject"},
    {1702, "q9TrimingObject"}, {1703, "q9CutObject"}, {1704, "q9RoundFilletObject"},
    {1705, "q9FlatFilletObject"}, {1706, "q9CaveFilletObject"}, {1801, "q9GetObjectEdge"},
    {1802, "q9DuplicateObject"}, {1803, "q9GetCenterObjToObj"},
    {1901, "q9MakeDummyPontObject"}, {1902, "q9MakeDummyLineObject"},
    {1903, "q9MakeDummyCrclObject"}, {2001, "q9NormPontObject"},
    {2002, "q9NormLineObject"}, {2003, "q9NormCrclObject"}, {2004, "q9NormElipObject"},
    {2101, "q9StepSelectObject"}, {2102, "q9UndoSelectObject"},
    {2103, "q9CheckSelectObject"}, {2104, "q9CheckSelectObjRect"},
    {2105, "q9ClearSelectObject"}, {2106, "q9UncheckSelectObject"}, {2201, "q9EnumObject"},
    {2202, "q9EnumAllObject"}, {2203, "q9EnumSelectObject"},
    {2204, "q9EnumSelectAllObject"}, {3001, "q9GmPolylineLength"},
    {3002, "q9GmPolygonSquare"}, {3003, "q9Gm2PointAngle"}, {3004, "q9Gm3PointAngle"},
    {3005, "q9Gm2PointLength"}, {3101, "q9GmTrAfin"}, {3102, "q9GmTrAfinPont"},
    {3103, "q9GmTrAfinLine"}, {3104, "q9GmTrAfinCrcl"}, {3105, "q9GmTrAfinCarc"},
    {3106, "q9GmTrAfinElip"}, {3107, "q9GmTrAfinEarc"}, {3108, "q9GmTrAfinText"},
    {3109, "q9GmTrAfinPlln"}, {3201, "q9GmTrRev"}, {3202, "q9GmTrRevPont"},
    {3203, "q9GmTrRevLine"}, {3204, "q9GmTrRevCrcl"}, {3205, "q9GmTrRevCarc"},
    {3206, "q9GmTrRevElip"}, {3207, "q9GmTrRevEarc"}, {3208, "q9GmTrRevText"},
    {3209, "q9GmTrRevPlln"}, {3220, "q9GmTrSplnPtoQ"}, {3221, "q9GmTrBezrPtoQ"},
    {3222, "q9GmTrBezrQtoQ"}, {3301, "q9GmGetNearestPos"}, {3302, "q9GmTangPontToCrcl"},
    {3303, "q9GmTangCrclToCrcl"}, {3401, "q9GmPointInPoint"}, {3402, "q9GmPointInLine"},
    {3403, "q9GmPointInCarc"}, {3404, "q9GmPointInEarc"}, {3405, "q9GmPointInPlln"},
    {3406, "q9GmPointInPlgn"}, {3411, "q9GmPointInRect"}, {3412, "q9GmLineInRect"},
    {3413, "q9GmRectInRect"}, {3414, "q9GmCrclInRect"}, {3415, "q9GmCarcInRect"},
    {3416, "q9GmElipInRect"}, {3417, "q9GmEarcInRect"}, {3418, "q9GmTextInRect"},
    {3419, "q9GmBezrInRect"}, {3420, "q9GmPllnInRect"}, {3421, "q9GmPlgnInRect"},
    {3431, "q9GmOfsetLine"}, {3432, "q9GmOfsetCrcl"}, {3433, "q9GmOfsetPlln"},
    {3441, "q9GmTrBLtoXY"}, {3442, "q9GmTrXYtoBL"}, {3443, "q9GmTrBLtoBL"},
    {3444, "q9GmTrXYtoXY"}, {3451, "q9GmTriangulationPolygon"}, {4001, "q9AxisGetAngle"},
    {4002, "q9GetCurrentScale"}, {4003, "q9GetScale"}, {4004, "q9GetPenWidth"},
    {4005, "q9GetTxtStyleName"}, {4006, "q9GetTxtStyleByNo"}, {4007, "q9GetTxtStyleByObj"},
    {4008, "q9GetTextLength"}, {4009, "q9GetCurrentLayer"}, {4010, "q9SetCurrentLayer"},
    {4011, "q9GetCurrentPenNo"}, {4012, "q9GetCurrentLtype"}, {4013, "q9GetPaperType"},
    {4014, "q9GetPaperSize"}, {4015, "q9GetLayerInfo"}, {4016, "q9SetLayerInfo"},
    {4017, "q9GetLayerState"}, {4501, "q9DrawPont"}, {4502, "q9DrawLine"},
    {4503, "q9DrawRect"}, {4504, "q9DrawCrcl"}, {4505, "q9DrawCarc"}, {4506, "q9DrawElip"},
    {4507, "q9DrawEarc"}, {4508, "q9DrawText"}, {4509, "q9DrawBezr"}, {4510, "q9DrawPlln"},
    {4511, "q9DrawPlgn"}, {4599, "q9DrawFlash"}, {4601, "q9RedrawObject"},
    {4602, "q9DrawHomePosition"}, {4603, "q9DrawPanning"}, {5001, "q9StatusText"},
    {5002, "q9Beep"}, {5003, "q9SendMessage"}, {5004, "q9PostMessage"},
    {5005, "q9MessageBox"}, {5006, "q9GetWindow"}, {5051, "q9GetProfileStr"},
    {5052, "q9GetProfileInt"}, {5053, "q9GetProfileDbl"}, {5054, "q9SetProfileStr"},
    {5055, "q9SetProfileInt"}, {5056, "q9SetProfileDbl"}, {5101, "q9GetVersion"},
    {5102, "q9GetModuleFolder"}, {5103, "q9GetMacroFileName"},
};

// Halves the range of candidate rows until the number is found or the range is empty, which takes
// at most 9 probes for 265 rows. Looking up 413 probes row 132 (number 1609, too high), then row
// 65, which holds 413, and returns "strbrk". The result points to a string literal: it stays valid
// for the whole run, and the caller must neither free nor change it.
const char* sysfunc_name(int32_t number)
{
    // Both bounds are inclusive, so the search starts with rows 0 to 264. If the number is in the
    // table, its row lies between lo and hi at the start of each pass.
    int lo = 0, hi = kSysFuncCount - 1;
    // The equal case has to be searched as well: with lo == hi one row is still unexamined.
    // Stopping earlier would miss some numbers that are in the table.
    while (lo <= hi) {
        // The sum is at most 528, so it cannot overflow, and the division rounds down, which keeps
        // mid within lo and hi.
        int mid = (lo + hi) / 2;
        if (kSysFuncs[mid].number == number) return kSysFuncs[mid].name;
        // The probed row is left out of the next range by the +1 here and the -1 below. Without
        // them a range of one row would never shrink and the loop would not end.
        if (kSysFuncs[mid].number < number) lo = mid + 1;
        else hi = mid - 1;
    }
    // Reached for gaps in the numbering as well as for numbers outside the table. For 207 the last
    // probes are 208, 205 and 206; then lo is 27 and hi is 26, and the search ends. Zero and
    // negative numbers drive hi down to -1 in the same way.
    return nullptr;
}

}  // namespace q9
