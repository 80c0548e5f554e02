/*
 * q9macro.h - the system functions a macro can call, with their types.
 *
 * Every function below is supplied by the host program (or by q9run when a
 * macro runs without it) and is called by its number; the compiler binds a
 * call of an extern function to that number by its name. Include this file
 * at the top of every macro:
 *
 *     #include <q9macro.h>
 *
 * The macro language has no const, unsigned, long, float or enum: sizes are
 * int, text is char *, and FILE, time_t and the drawing types are defined
 * here. Two names differ from the C library on purpose: mommove (memmove)
 * and strbrk (strpbrk).
 */
#ifndef Q9MACRO_H
#define Q9MACRO_H

/* ---- C library types and constants ---- */

#define NULL ((void *)0)
/* Negative, so it cannot be mistaken for a byte value from 0 to 255. Keep the result of fgetc in
   an int until it has been compared with EOF: in a signed char a real byte 255 would become -1 as
   well and end the loop early. */
#define EOF (-1)
/* The largest value of rand, so there are 32768 different ones. rand() % 100 is therefore slightly
   uneven: 32768 is 327 * 100 + 68, so the results 0 to 67 come from 328 values each and 68 to 99
   from 327. */
#define RAND_MAX 32767
/* Ticks of clock() in a second, so a tick is a millisecond. This is an int: a difference of 2500
   ticks divided by it gives 2, so divide by 1000.0 to get 2.5 seconds. */
#define CLOCKS_PER_SEC 1000
/* The origins of fseek: offsets count from the start of the file, from the present position or
   from its end. With SEEK_END an offset of -4 stands four bytes before the end. */
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

/* Signed here, unlike the C library's own size_t. A loop counting down with i >= 0 therefore ends,
   but a size computed by subtraction can turn negative and has to be checked before it goes to
   malloc or memcpy. */
typedef int size_t;
/* A plain int, so two times can be subtracted and compared directly. The compiler does not tell a
   time_t from a clock_t or any other int, though one counts seconds and the other milliseconds. */
typedef int time_t;
typedef int clock_t;

/* A FILE pointer is a handle; the three standard streams are fixed ones. */
typedef struct q9_file {
    /* Read the stream through the file functions, not through this field: the standard streams
       below are small numbers cast to pointers, and following one of those would read memory at
       address 1, 2 or 3. */
    int handle;
} FILE;
/* The three streams are the numbers 1 to 3, which leaves 0 for NULL. A failed fopen can therefore
   be told from a standard stream by comparing with NULL. */
#define stdin ((FILE *)1)
#define stdout ((FILE *)2)
#define stderr ((FILE *)3)

/* Broken-down time as in the C library. Several fields do not start where a date on paper does, so
   adjust them when printing by hand, or leave the job to strftime. */
struct tm {
    /* Can reach 60 in the C standard, to leave room for a leap second. */
    int tm_sec;
    int tm_min;
    int tm_hour;
    /* Counts from 1, while the month below counts from 0. The first of January is tm_mday 1 with
       tm_mon 0. */
    int tm_mday;
    /* 0 for January to 11 for December, so add 1 to print it. */
    int tm_mon;
    /* Years since 1900: 2024 is held as 124. Add 1900 to print it and subtract 1900 before calling
       mktime. */
    int tm_year;
    /* 0 is Sunday and 6 is Saturday. mktime works this field out itself and ignores what was in
       it. */
    int tm_wday;
    /* Counts from 0, so 1 February is 31. mktime fills this one in too. */
    int tm_yday;
    /* Positive while daylight saving time is in force, 0 when it is not. Set it to -1 before
       mktime to have the library find out; a stale value can shift the result by an hour. */
    int tm_isdst;
};

/* quot is cut towards zero and rem takes the sign of the numerator, so that quot * denominator +
   rem gives the numerator back. Dividing -7 by 2 gives quot -3 and rem -1. */
typedef struct q9_div {
    int quot;
    int rem;
} div_t;

/* The comparison function of qsort and bsearch: int compare(void *a, void *b) */
typedef int (*Q9COMPARE)();

/* ---- Types of the host services ---- */

typedef int HWND;   /* the dialog bar's window */
/* To the compiler this is the same type as HWND, a layer number or a pen number, so swapped
   arguments are not reported. Compare a returned handle with 0 before passing it on. */
typedef int Q9OBJ;  /* a drawing object; 0 is none */

/* A dialog-bar event handler: int handler(HWND hwnd, int id, int code) */
typedef int (*Q9PROC)();

/* Coordinates are doubles. The services take points by address, so a single point is passed with &
   and an array of points by its name. */
typedef struct q9_point {
    double x;
    double y;
} Q9POINT;

/* The corners have an order. For two points in any order, sort x and y separately first: (10, 2)
   and (3, 8) make min (3, 2) and max (10, 8), neither of which was one of the given points. */
typedef struct q9_rect {
    Q9POINT min;  /* lower left */
    Q9POINT max;  /* upper right */
} Q9RECT;

/* Holds the two end points in order, so the line has a direction: from p1 to p2 and from p2 to p1
   are different values for the same segment. */
typedef struct q9_line {
    Q9POINT p1;
    Q9POINT p2;
} Q9LINE;

/* A circle, or an arc from angle sa to angle ea (degrees, counter-clockwise). */
typedef struct q9_crcl {
    /* With radius 10 around (0, 0), an arc from sa 0 to ea 90 begins at (10, 0) and ends at (0,
       10). The order of the angles matters: 90 to 270 is the left half, 270 to 90 runs through 0
       and is the right half. */
    Q9POINT center;
    double r;
    /* In degrees, while sin and cos of the C library take radians. To compute the start point,
       multiply by pi / 180 first: 30 degrees is about 0.5236. */
    double sa;
    double ea;
} Q9CRCL;

/* An ellipse turned by tilt degrees, or an arc of one. */
typedef struct q9_elip {
    /* Two radii in place of the one of Q9CRCL, plus the tilt. The leading centre is all the two
       structures share in layout, so a pointer to one must not be cast to the other. */
    Q9POINT center;
    double rx;
    double ry;
    double tilt;
    double sa;
    double ea;
} Q9ELIP;

/* Describes a text without holding its characters. Copying the structure copies the pointer below,
   so both copies then show the same string. */
typedef struct q9_text {
    Q9POINT pos;
    double height;
    double width;
    double angle;
    int style;
    /* Must point at a zero-terminated string when the structure is passed to a service. A local
       Q9TEXT starts with an arbitrary pointer here, so set it before use, and keep the buffer
       alive as long as the structure is used. */
    char *text;
} Q9TEXT;

/* Drawing attributes: layer, pen (colour) number, line type, line width. */
typedef struct q9_attr {
    /* Set all four fields of a local Q9ATTR: C leaves the ones not assigned with arbitrary values,
       which would still be read as a layer, a pen or a line type. */
    int layer;
    int pen;
    /* One of the LTYPE_ values below. Zeroing the whole structure gives LTYPE_SOLID here, since
       that is 0. */
    int ltype;
    int lwidth;
} Q9ATTR;

/* An affine transform: x' = a x + b y + c, y' = d x + e y + f. */
typedef struct q9_afin {
    /* The fields go row by row, so the shifts are c and f, not e and f as in some other libraries.
       No change at all is a = 1, e = 1 and the rest 0. With a = 0, b = -1, c = 5, d = 1, e = 0, f
       = 2, the point (3, 4) becomes (-4 + 5, 3 + 2) = (1, 5): a quarter turn, then a shift by (5,
       2). */
    double a;
    double b;
    double c;
    double d;
    double e;
    double f;
} Q9AFIN;

/* Unlike Q9TEXT this holds its characters inside, so copying the structure copies the name too. */
typedef struct q9_layer {
    int no;
    int visible;
    int locked;
    /* Room for 31 bytes and the terminating zero. In a two-byte encoding such as CP932 that can be
       as few as 15 characters, and cutting a longer name at byte 31 can split one in half. */
    char name[32];
} Q9LAYER;

/* Object kinds: the `kinds` argument of the selection and enumeration
   services is a sum of these; 0 means every kind. */
#define OBJ_POINT    1
/* Each kind is a separate power of two, so a sum can be taken apart again: OBJ_LINE + OBJ_CIRCLE
   is 2 + 4 = 6. Add a kind only once, because OBJ_LINE + OBJ_LINE is 4, which means OBJ_CIRCLE. */
#define OBJ_LINE     2
#define OBJ_CIRCLE   4
/* Circles and arcs are different kinds although both are described by a Q9CRCL. Ask for 4 + 8 = 12
   to get both. */
#define OBJ_ARC      8
#define OBJ_ELLIPSE  16
/* Likewise separate from OBJ_ELLIPSE: 16 + 32 = 48 covers whole ellipses and arcs of them. */
#define OBJ_EARC     32
#define OBJ_POLYLINE 64
#define OBJ_POLYGON  128
#define OBJ_BEZIER   256
#define OBJ_TEXT     512
/* The highest bit in use; all eleven kinds together make 2047. Take care when removing kinds from
   a sum: once the last one is gone the result is 0, which asks for every kind and not for none. */
#define OBJ_GROUP    1024

/* Line types of Q9ATTR.ltype. */
#define LTYPE_SOLID        0
/* These are plain codes, not bits to be added like the OBJ_ values: LTYPE_DASHED + LTYPE_DOTTED is
   3, which is LTYPE_DASH_DOT. */
#define LTYPE_DASHED       1
#define LTYPE_DOTTED       2
#define LTYPE_DASH_DOT     3
#define LTYPE_DASH_DOT_DOT 4

/* ---- Dialog bar: item kinds of q9CreateItem ---- */

#define ITEM_STATIC    1
/* The kind is not the thousands digit of the identifiers below. IDC_EDIT1 is 1001 while ITEM_EDIT
   is 2, and IDC_BUTTON1 / 1000 gives 5, which is ITEM_LIST. Pass kind and identifier as a matching
   pair. */
#define ITEM_EDIT      2
#define ITEM_RADIO     3
#define ITEM_CHECK     4
#define ITEM_LIST      5
/* Like ITEM_STATIC, this kind has no IDC_ range below. The template macro passes 0 as the
   identifier of its static text. */
#define ITEM_SEPARATOR 6
#define ITEM_BUTTON    7

/* Event codes passed to a dialog-bar handler. */
#define Q9_CLICKED 0
/* Compare the code with these names: Q9_CLICKED is 0, so a bare test such as if (code) would skip
   clicks. */
#define Q9_CHANGED 1

/* Item identifiers as the dialog-bar designer generates them (1 to 256 of each kind). */
#define IDC_EDIT1 1001
/* The number is 1000 plus n, so items made in a row can be handled in a loop as IDC_EDIT1 + i with
   i from 0. Going back, id - IDC_EDIT1 gives the index: 1003 - 1001 = 2 for IDC_EDIT3. */
#define IDC_EDIT2 1002
#define IDC_EDIT3 1003
#define IDC_EDIT4 1004
#define IDC_EDIT5 1005
#define IDC_EDIT6 1006
#define IDC_EDIT7 1007
#define IDC_EDIT8 1008
#define IDC_EDIT9 1009
#define IDC_EDIT10 1010
#define IDC_EDIT11 1011
#define IDC_EDIT12 1012
#define IDC_EDIT13 1013
#define IDC_EDIT14 1014
#define IDC_EDIT15 1015
#define IDC_EDIT16 1016
#define IDC_EDIT17 1017
#define IDC_EDIT18 1018
#define IDC_EDIT19 1019
#define IDC_EDIT20 1020
#define IDC_EDIT21 1021
#define IDC_EDIT22 1022
#define IDC_EDIT23 1023
#define IDC_EDIT24 1024
#define IDC_EDIT25 1025
#define IDC_EDIT26 1026
#define IDC_EDIT27 1027
#define IDC_EDIT28 1028
#define IDC_EDIT29 1029
#define IDC_EDIT30 1030
#define IDC_EDIT31 1031
#define IDC_EDIT32 1032
#define IDC_EDIT33 1033
#define IDC_EDIT34 1034
#define IDC_EDIT35 1035
#define IDC_EDIT36 1036
#define IDC_EDIT37 1037
#define IDC_EDIT38 1038
#define IDC_EDIT39 1039
#define IDC_EDIT40 1040
#define IDC_EDIT41 1041
#define IDC_EDIT42 1042
#define IDC_EDIT43 1043
#define IDC_EDIT44 1044
#define IDC_EDIT45 1045
#define IDC_EDIT46 1046
#define IDC_EDIT47 1047
#define IDC_EDIT48 1048
#define IDC_EDIT49 1049
#define IDC_EDIT50 1050
#define IDC_EDIT51 1051
#define IDC_EDIT52 1052
#define IDC_EDIT53 1053
#define IDC_EDIT54 1054
#define IDC_EDIT55 1055
#define IDC_EDIT56 1056
#define IDC_EDIT57 1057
#define IDC_EDIT58 1058
#define IDC_EDIT59 1059
#define IDC_EDIT60 1060
#define IDC_EDIT61 1061
#define IDC_EDIT62 1062
#define IDC_EDIT63 1063
#define IDC_EDIT64 1064
#define IDC_EDIT65 1065
#define IDC_EDIT66 1066
#define IDC_EDIT67 1067
#define IDC_EDIT68 1068
#define IDC_EDIT69 1069
#define IDC_EDIT70 1070
#define IDC_EDIT71 1071
#define IDC_EDIT72 1072
#define IDC_EDIT73 1073
#define IDC_EDIT74 1074
#define IDC_EDIT75 1075
#define IDC_EDIT76 1076
#define IDC_EDIT77 1077
#define IDC_EDIT78 1078
#define IDC_EDIT79 1079
#define IDC_EDIT80 1080
#define IDC_EDIT81 1081
#define IDC_EDIT82 1082
#define IDC_EDIT83 1083
#define IDC_EDIT84 1084
#define IDC_EDIT85 1085
#define IDC_EDIT86 1086
#define IDC_EDIT87 1087
#define IDC_EDIT88 1088
#define IDC_EDIT89 1089
#define IDC_EDIT90 1090
#define IDC_EDIT91 1091
#define IDC_EDIT92 1092
#define IDC_EDIT93 1093
#define IDC_EDIT94 1094
#define IDC_EDIT95 1095
#define IDC_EDIT96 1096
#define IDC_EDIT97 1097
#define IDC_EDIT98 1098
#define IDC_EDIT99 1099
#define IDC_EDIT100 1100
#define IDC_EDIT101 1101
#define IDC_EDIT102 1102
#define IDC_EDIT103 1103
#define IDC_EDIT104 1104
#define IDC_EDIT105 1105
#define IDC_EDIT106 1106
#define IDC_EDIT107 1107
#define IDC_EDIT108 1108
#define IDC_EDIT109 1109
#define IDC_EDIT110 1110
#define IDC_EDIT111 1111
#define IDC_EDIT112 1112
#define IDC_EDIT113 1113
#define IDC_EDIT114 1114
#define IDC_EDIT115 1115
#define IDC_EDIT116 1116
#define IDC_EDIT117 1117
#define IDC_EDIT118 1118
#define IDC_EDIT119 1119
#define IDC_EDIT120 1120
#define IDC_EDIT121 1121
#define IDC_EDIT122 1122
#define IDC_EDIT123 1123
#define IDC_EDIT124 1124
#define IDC_EDIT125 1125
#define IDC_EDIT126 1126
#define IDC_EDIT127 1127
#define IDC_EDIT128 1128
#define IDC_EDIT129 1129
#define IDC_EDIT130 1130
#define IDC_EDIT131 1131
#define IDC_EDIT132 1132
#define IDC_EDIT133 1133
#define IDC_EDIT134 1134
#define IDC_EDIT135 1135
#define IDC_EDIT136 1136
#define IDC_EDIT137 1137
#define IDC_EDIT138 1138
#define IDC_EDIT139 1139
#define IDC_EDIT140 1140
#define IDC_EDIT141 1141
#define IDC_EDIT142 1142
#define IDC_EDIT143 1143
#define IDC_EDIT144 1144
#define IDC_EDIT145 1145
#define IDC_EDIT146 1146
#define IDC_EDIT147 1147
#define IDC_EDIT148 1148
#define IDC_EDIT149 1149
#define IDC_EDIT150 1150
#define IDC_EDIT151 1151
#define IDC_EDIT152 1152
#define IDC_EDIT153 1153
#define IDC_EDIT154 1154
#define IDC_EDIT155 1155
#define IDC_EDIT156 1156
#define IDC_EDIT157 1157
#define IDC_EDIT158 1158
#define IDC_EDIT159 1159
#define IDC_EDIT160 1160
#define IDC_EDIT161 1161
#define IDC_EDIT162 1162
#define IDC_EDIT163 1163
#define IDC_EDIT164 1164
#define IDC_EDIT165 1165
#define IDC_EDIT166 1166
#define IDC_EDIT167 1167
#define IDC_EDIT168 1168
#define IDC_EDIT169 1169
#define IDC_EDIT170 1170
#define IDC_EDIT171 1171
#define IDC_EDIT172 1172
#define IDC_EDIT173 1173
#define IDC_EDIT174 1174
#define IDC_EDIT175 1175
#define IDC_EDIT176 1176
#define IDC_EDIT177 1177
#define IDC_EDIT178 1178
#define IDC_EDIT179 1179
#define IDC_EDIT180 1180
#define IDC_EDIT181 1181
#define IDC_EDIT182 1182
#define IDC_EDIT183 1183
#define IDC_EDIT184 1184
#define IDC_EDIT185 1185
#define IDC_EDIT186 1186
#define IDC_EDIT187 1187
#define IDC_EDIT188 1188
#define IDC_EDIT189 1189
#define IDC_EDIT190 1190
#define IDC_EDIT191 1191
#define IDC_EDIT192 1192
#define IDC_EDIT193 1193
#define IDC_EDIT194 1194
#define IDC_EDIT195 1195
#define IDC_EDIT196 1196
#define IDC_EDIT197 1197
#define IDC_EDIT198 1198
#define IDC_EDIT199 1199
#define IDC_EDIT200 1200
#define IDC_EDIT201 1201
#define IDC_EDIT202 1202
#define IDC_EDIT203 1203
#define IDC_EDIT204 1204
#define IDC_EDIT205 1205
#define IDC_EDIT206 1206
#define IDC_EDIT207 1207
#define IDC_EDIT208 1208
#define IDC_EDIT209 1209
#define IDC_EDIT210 1210
#define IDC_EDIT211 1211
#define IDC_EDIT212 1212
#define IDC_EDIT213 1213
#define IDC_EDIT214 1214
#define IDC_EDIT215 1215
#define IDC_EDIT216 1216
#define IDC_EDIT217 1217
#define IDC_EDIT218 1218
#define IDC_EDIT219 1219
#define IDC_EDIT220 1220
#define IDC_EDIT221 1221
#define IDC_EDIT222 1222
#define IDC_EDIT223 1223
#define IDC_EDIT224 1224
#define IDC_EDIT225 1225
#define IDC_EDIT226 1226
#define IDC_EDIT227 1227
#define IDC_EDIT228 1228
#define IDC_EDIT229 1229
#define IDC_EDIT230 1230
#define IDC_EDIT231 1231
#define IDC_EDIT232 1232
#define IDC_EDIT233 1233
#define IDC_EDIT234 1234
#define IDC_EDIT235 1235
#define IDC_EDIT236 1236
#define IDC_EDIT237 1237
#define IDC_EDIT238 1238
#define IDC_EDIT239 1239
#define IDC_EDIT240 1240
#define IDC_EDIT241 1241
#define IDC_EDIT242 1242
#define IDC_EDIT243 1243
#define IDC_EDIT244 1244
#define IDC_EDIT245 1245
#define IDC_EDIT246 1246
#define IDC_EDIT247 1247
#define IDC_EDIT248 1248
#define IDC_EDIT249 1249
#define IDC_EDIT250 1250
#define IDC_EDIT251 1251
#define IDC_EDIT252 1252
#define IDC_EDIT253 1253
#define IDC_EDIT254 1254
#define IDC_EDIT255 1255
/* The last edit identifier. The numbers from 1257 to 2000 have no name here, so a loop over
   IDC_EDIT1 + i must stop at i = 255. */
#define IDC_EDIT256 1256
/* The radio identifiers start a new block of 1000. The gap after 1256 keeps the kinds apart, so a
   handler can recognise a radio button by its range, 2001 to 2256, without knowing each one. */
#define IDC_RADIO1 2001
#define IDC_RADIO2 2002
#define IDC_RADIO3 2003
#define IDC_RADIO4 2004
#define IDC_RADIO5 2005
#define IDC_RADIO6 2006
#define IDC_RADIO7 2007
#define IDC_RADIO8 2008
#define IDC_RADIO9 2009
#define IDC_RADIO10 2010
#define IDC_RADIO11 2011
#define IDC_RADIO12 2012
#define IDC_RADIO13 2013
#define IDC_RADIO14 2014
#define IDC_RADIO15 2015
#define IDC_RADIO16 2016
#define IDC_RADIO17 2017
#define IDC_RADIO18 2018
#define IDC_RADIO19 2019
#define IDC_RADIO20 2020
#define IDC_RADIO21 2021
#define IDC_RADIO22 2022
#define IDC_RADIO23 2023
#define IDC_RADIO24 2024
#define IDC_RADIO25 2025
#define IDC_RADIO26 2026
#define IDC_RADIO27 2027
#define IDC_RADIO28 2028
#define IDC_RADIO29 2029
#define IDC_RADIO30 2030
#define IDC_RADIO31 2031
#define IDC_RADIO32 2032
#define IDC_RADIO33 2033
#define IDC_RADIO34 2034
#define IDC_RADIO35 2035
#define IDC_RADIO36 2036
#define IDC_RADIO37 2037
#define IDC_RADIO38 2038
#define IDC_RADIO39 2039
#define IDC_RADIO40 2040
#define IDC_RADIO41 2041
#define IDC_RADIO42 2042
#define IDC_RADIO43 2043
#define IDC_RADIO44 2044
#define IDC_RADIO45 2045
#define IDC_RADIO46 2046
#define IDC_RADIO47 2047
#define IDC_RADIO48 2048
#define IDC_RADIO49 2049
#define IDC_RADIO50 2050
#define IDC_RADIO51 2051
#define IDC_RADIO52 2052
#define IDC_RADIO53 2053
#define IDC_RADIO54 2054
#define IDC_RADIO55 2055
#define IDC_RADIO56 2056
#define IDC_RADIO57 2057
#define IDC_RADIO58 2058
#define IDC_RADIO59 2059
#define IDC_RADIO60 2060
#define IDC_RADIO61 2061
#define IDC_RADIO62 2062
#define IDC_RADIO63 2063
#define IDC_RADIO64 2064
#define IDC_RADIO65 2065
#define IDC_RADIO66 2066
#define IDC_RADIO67 2067
#define IDC_RADIO68 2068
#define IDC_RADIO69 2069
#define IDC_RADIO70 2070
#define IDC_RADIO71 2071
#define IDC_RADIO72 2072
#define IDC_RADIO73 2073
#define IDC_RADIO74 2074
#define IDC_RADIO75 2075
#define IDC_RADIO76 2076
#define IDC_RADIO77 2077
#define IDC_RADIO78 2078
#define IDC_RADIO79 2079
#define IDC_RADIO80 2080
#define IDC_RADIO81 2081
#define IDC_RADIO82 2082
#define IDC_RADIO83 2083
#define IDC_RADIO84 2084
#define IDC_RADIO85 2085
#define IDC_RADIO86 2086
#define IDC_RADIO87 2087
#define IDC_RADIO88 2088
#define IDC_RADIO89 2089
#define IDC_RADIO90 2090
#define IDC_RADIO91 2091
#define IDC_RADIO92 2092
#define IDC_RADIO93 2093
#define IDC_RADIO94 2094
#define IDC_RADIO95 2095
#define IDC_RADIO96 2096
#define IDC_RADIO97 2097
#define IDC_RADIO98 2098
#define IDC_RADIO99 2099
#define IDC_RADIO100 2100
#define IDC_RADIO101 2101
#define IDC_RADIO102 2102
#define IDC_RADIO103 2103
#define IDC_RADIO104 2104
#define IDC_RADIO105 2105
#define IDC_RADIO106 2106
#define IDC_RADIO107 2107
#define IDC_RADIO108 2108
#define IDC_RADIO109 2109
#define IDC_RADIO110 2110
#define IDC_RADIO111 2111
#define IDC_RADIO112 2112
#define IDC_RADIO113 2113
#define IDC_RADIO114 2114
#define IDC_RADIO115 2115
#define IDC_RADIO116 2116
#define IDC_RADIO117 2117
#define IDC_RADIO118 2118
#define IDC_RADIO119 2119
#define IDC_RADIO120 2120
#define IDC_RADIO121 2121
#define IDC_RADIO122 2122
#define IDC_RADIO123 2123
#define IDC_RADIO124 2124
#define IDC_RADIO125 2125
#define IDC_RADIO126 2126
#define IDC_RADIO127 2127
#define IDC_RADIO128 2128
#define IDC_RADIO129 2129
#define IDC_RADIO130 2130
#define IDC_RADIO131 2131
#define IDC_RADIO132 2132
#define IDC_RADIO133 2133
#define IDC_RADIO134 2134
#define IDC_RADIO135 2135
#define IDC_RADIO136 2136
#define IDC_RADIO137 2137
#define IDC_RADIO138 2138
#define IDC_RADIO139 2139
#define IDC_RADIO140 2140
#define IDC_RADIO141 2141
#define IDC_RADIO142 2142
#define IDC_RADIO143 2143
#define IDC_RADIO144 2144
#define IDC_RADIO145 2145
#define IDC_RADIO146 2146
#define IDC_RADIO147 2147
#define IDC_RADIO148 2148
#define IDC_RADIO149 2149
#define IDC_RADIO150 2150
#define IDC_RADIO151 2151
#define IDC_RADIO152 2152
#define IDC_RADIO153 2153
#define IDC_RADIO154 2154
#define IDC_RADIO155 2155
#define IDC_RADIO156 2156
#define IDC_RADIO157 2157
#define IDC_RADIO158 2158
#define IDC_RADIO159 2159
#define IDC_RADIO160 2160
#define IDC_RADIO161 2161
#define IDC_RADIO162 2162
#define IDC_RADIO163 2163
#define IDC_RADIO164 2164
#define IDC_RADIO165 2165
#define IDC_RADIO166 2166
#define IDC_RADIO167 2167
#define IDC_RADIO168 2168
#define IDC_RADIO169 2169
#define IDC_RADIO170 2170
#define IDC_RADIO171 2171
#define IDC_RADIO172 2172
#define IDC_RADIO173 2173
#define IDC_RADIO174 2174
#define IDC_RADIO175 2175
#define IDC_RADIO176 2176
#define IDC_RADIO177 2177
#define IDC_RADIO178 2178
#define IDC_RADIO179 2179
#define IDC_RADIO180 2180
#define IDC_RADIO181 2181
#define IDC_RADIO182 2182
#define IDC_RADIO183 2183
#define IDC_RADIO184 2184
#define IDC_RADIO185 2185
#define IDC_RADIO186 2186
#define IDC_RADIO187 2187
#define IDC_RADIO188 2188
#define IDC_RADIO189 2189
#define IDC_RADIO190 2190
#define IDC_RADIO191 2191
#define IDC_RADIO192 2192
#define IDC_RADIO193 2193
#define IDC_RADIO194 2194
#define IDC_RADIO195 2195
#define IDC_RADIO196 2196
#define IDC_RADIO197 2197
#define IDC_RADIO198 2198
#define IDC_RADIO199 2199
#define IDC_RADIO200 2200
#define IDC_RADIO201 2201
#define IDC_RADIO202 2202
#define IDC_RADIO203 2203
#define IDC_RADIO204 2204
#define IDC_RADIO205 2205
#define IDC_RADIO206 2206
#define IDC_RADIO207 2207
#define IDC_RADIO208 2208
#define IDC_RADIO209 2209
#define IDC_RADIO210 2210
#define IDC_RADIO211 2211
#define IDC_RADIO212 2212
#define IDC_RADIO213 2213
#define IDC_RADIO214 2214
#define IDC_RADIO215 2215
#define IDC_RADIO216 2216
#define IDC_RADIO217 2217
#define IDC_RADIO218 2218
#define IDC_RADIO219 2219
#define IDC_RADIO220 2220
#define IDC_RADIO221 2221
#define IDC_RADIO222 2222
#define IDC_RADIO223 2223
#define IDC_RADIO224 2224
#define IDC_RADIO225 2225
#define IDC_RADIO226 2226
#define IDC_RADIO227 2227
#define IDC_RADIO228 2228
#define IDC_RADIO229 2229
#define IDC_RADIO230 2230
#define IDC_RADIO231 2231
#define IDC_RADIO232 2232
#define IDC_RADIO233 2233
#define IDC_RADIO234 2234
#define IDC_RADIO235 2235
#define IDC_RADIO236 2236
#define IDC_RADIO237 2237
#define IDC_RADIO238 2238
#define IDC_RADIO239 2239
#define IDC_RADIO240 2240
#define IDC_RADIO241 2241
#define IDC_RADIO242 2242
#define IDC_RADIO243 2243
#define IDC_RADIO244 2244
#define IDC_RADIO245 2245
#define IDC_RADIO246 2246
#define IDC_RADIO247 2247
#define IDC_RADIO248 2248
#define IDC_RADIO249 2249
#define IDC_RADIO250 2250
#define IDC_RADIO251 2251
#define IDC_RADIO252 2252
#define IDC_RADIO253 2253
#define IDC_RADIO254 2254
#define IDC_RADIO255 2255
#define IDC_RADIO256 2256
/* Check boxes run from 3001 to 3256. The same n in another block differs by a multiple of 1000:
   IDC_CHECK5 is 3005 and IDC_EDIT5 is 1005, which lets a macro pair a box with its edit field by
   subtracting 2000. */
#define IDC_CHECK1 3001
#define IDC_CHECK2 3002
#define IDC_CHECK3 3003
#define IDC_CHECK4 3004
#define IDC_CHECK5 3005
#define IDC_CHECK6 3006
#define IDC_CHECK7 3007
#define IDC_CHECK8 3008
#define IDC_CHECK9 3009
#define IDC_CHECK10 3010
#define IDC_CHECK11 3011
#define IDC_CHECK12 3012
#define IDC_CHECK13 3013
#define IDC_CHECK14 3014
#define IDC_CHECK15 3015
#define IDC_CHECK16 3016
#define IDC_CHECK17 3017
#define IDC_CHECK18 3018
#define IDC_CHECK19 3019
#define IDC_CHECK20 3020
#define IDC_CHECK21 3021
#define IDC_CHECK22 3022
#define IDC_CHECK23 3023
#define IDC_CHECK24 3024
#define IDC_CHECK25 3025
#define IDC_CHECK26 3026
#define IDC_CHECK27 3027
#define IDC_CHECK28 3028
#define IDC_CHECK29 3029
#define IDC_CHECK30 3030
#define IDC_CHECK31 3031
#define IDC_CHECK32 3032
#define IDC_CHECK33 3033
#define IDC_CHECK34 3034
#define IDC_CHECK35 3035
#define IDC_CHECK36 3036
#define IDC_CHECK37 3037
#define IDC_CHECK38 3038
#define IDC_CHECK39 3039
#define IDC_CHECK40 3040
#define IDC_CHECK41 3041
#define IDC_CHECK42 3042
#define IDC_CHECK43 3043
#define IDC_CHECK44 3044
#define IDC_CHECK45 3045
#define IDC_CHECK46 3046
#define IDC_CHECK47 3047
#define IDC_CHECK48 3048
#define IDC_CHECK49 3049
#define IDC_CHECK50 3050
#define IDC_CHECK51 3051
#define IDC_CHECK52 3052
#define IDC_CHECK53 3053
#define IDC_CHECK54 3054
#define IDC_CHECK55 3055
#define IDC_CHECK56 3056
#define IDC_CHECK57 3057
#define IDC_CHECK58 3058
#define IDC_CHECK59 3059
#define IDC_CHECK60 3060
#define IDC_CHECK61 3061
#define IDC_CHECK62 3062
#define IDC_CHECK63 3063
#define IDC_CHECK64 3064
#define IDC_CHECK65 3065
#define IDC_CHECK66 3066
#define IDC_CHECK67 3067
#define IDC_CHECK68 3068
#define IDC_CHECK69 3069
#define IDC_CHECK70 3070
#define IDC_CHECK71 3071
#define IDC_CHECK72 3072
#define IDC_CHECK73 3073
#define IDC_CHECK74 3074
#define IDC_CHECK75 3075
#define IDC_CHECK76 3076
#define IDC_CHECK77 3077
#define IDC_CHECK78 3078
#define IDC_CHECK79 3079
#define IDC_CHECK80 3080
#define IDC_CHECK81 3081
#define IDC_CHECK82 3082
#define IDC_CHECK83 3083
#define IDC_CHECK84 3084
#define IDC_CHECK85 3085
#define IDC_CHECK86 3086
#define IDC_CHECK87 3087
#define IDC_CHECK88 3088
#define IDC_CHECK89 3089
#define IDC_CHECK90 3090
#define IDC_CHECK91 3091
#define IDC_CHECK92 3092
#define IDC_CHECK93 3093
#define IDC_CHECK94 3094
#define IDC_CHECK95 3095
#define IDC_CHECK96 3096
#define IDC_CHECK97 3097
#define IDC_CHECK98 3098
#define IDC_CHECK99 3099
#define IDC_CHECK100 3100
#define IDC_CHECK101 3101
#define IDC_CHECK102 3102
#define IDC_CHECK103 3103
#define IDC_CHECK104 3104
#define IDC_CHECK105 3105
#define IDC_CHECK106 3106
#define IDC_CHECK107 3107
#define IDC_CHECK108 3108
#define IDC_CHECK109 3109
#define IDC_CHECK110 3110
#define IDC_CHECK111 3111
#define IDC_CHECK112 3112
#define IDC_CHECK113 3113
#define IDC_CHECK114 3114
#define IDC_CHECK115 3115
#define IDC_CHECK116 3116
#define IDC_CHECK117 3117
#define IDC_CHECK118 3118
#define IDC_CHECK119 3119
#define IDC_CHECK120 3120
#define IDC_CHECK121 3121
#define IDC_CHECK122 3122
#define IDC_CHECK123 3123
#define IDC_CHECK124 3124
#define IDC_CHECK125 3125
#define IDC_CHECK126 3126
#define IDC_CHECK127 3127
#define IDC_CHECK128 3128
#define IDC_CHECK129 3129
#define IDC_CHECK130 3130
#define IDC_CHECK131 3131
#define IDC_CHECK132 3132
#define IDC_CHECK133 3133
#define IDC_CHECK134 3134
#define IDC_CHECK135 3135
#define IDC_CHECK136 3136
#define IDC_CHECK137 3137
#define IDC_CHECK138 3138
#define IDC_CHECK139 3139
#define IDC_CHECK140 3140
#define IDC_CHECK141 3141
#define IDC_CHECK142 3142
#define IDC_CHECK143 3143
#define IDC_CHECK144 3144
#define IDC_CHECK145 3145
#define IDC_CHECK146 3146
#define IDC_CHECK147 3147
#define IDC_CHECK148 3148
#define IDC_CHECK149 3149
#define IDC_CHECK150 3150
#define IDC_CHECK151 3151
#define IDC_CHECK152 3152
#define IDC_CHECK153 3153
#define IDC_CHECK154 3154
#define IDC_CHECK155 3155
#define IDC_CHECK156 3156
#define IDC_CHECK157 3157
#define IDC_CHECK158 3158
#define IDC_CHECK159 3159
#define IDC_CHECK160 3160
#define IDC_CHECK161 3161
#define IDC_CHECK162 3162
#define IDC_CHECK163 3163
#define IDC_CHECK164 3164
#define IDC_CHECK165 3165
#define IDC_CHECK166 3166
#define IDC_CHECK167 3167
#define IDC_CHECK168 3168
#define IDC_CHECK169 3169
#define IDC_CHECK170 3170
#define IDC_CHECK171 3171
#define IDC_CHECK172 3172
#define IDC_CHECK173 3173
#define IDC_CHECK174 3174
#define IDC_CHECK175 3175
#define IDC_CHECK176 3176
#define IDC_CHECK177 3177
#define IDC_CHECK178 3178
#define IDC_CHECK179 3179
#define IDC_CHECK180 3180
#define IDC_CHECK181 3181
#define IDC_CHECK182 3182
#define IDC_CHECK183 3183
#define IDC_CHECK184 3184
#define IDC_CHECK185 3185
#define IDC_CHECK186 3186
#define IDC_CHECK187 3187
#define IDC_CHECK188 3188
#define IDC_CHECK189 3189
#define IDC_CHECK190 3190
#define IDC_CHECK191 3191
#define IDC_CHECK192 3192
#define IDC_CHECK193 3193
#define IDC_CHECK194 3194
#define IDC_CHECK195 3195
#define IDC_CHECK196 3196
#define IDC_CHECK197 3197
#define IDC_CHECK198 3198
#define IDC_CHECK199 3199
#define IDC_CHECK200 3200
#define IDC_CHECK201 3201
#define IDC_CHECK202 3202
#define IDC_CHECK203 3203
#define IDC_CHECK204 3204
#define IDC_CHECK205 3205
#define IDC_CHECK206 3206
#define IDC_CHECK207 3207
#define IDC_CHECK208 3208
#define IDC_CHECK209 3209
#define IDC_CHECK210 3210
#define IDC_CHECK211 3211
#define IDC_CHECK212 3212
#define IDC_CHECK213 3213
#define IDC_CHECK214 3214
#define IDC_CHECK215 3215
#define IDC_CHECK216 3216
#define IDC_CHECK217 3217
#define IDC_CHECK218 3218
#define IDC_CHECK219 3219
#define IDC_CHECK220 3220
#define IDC_CHECK221 3221
#define IDC_CHECK222 3222
#define IDC_CHECK223 3223
#define IDC_CHECK224 3224
#define IDC_CHECK225 3225
#define IDC_CHECK226 3226
#define IDC_CHECK227 3227
#define IDC_CHECK228 3228
#define IDC_CHECK229 3229
#define IDC_CHECK230 3230
#define IDC_CHECK231 3231
#define IDC_CHECK232 3232
#define IDC_CHECK233 3233
#define IDC_CHECK234 3234
#define IDC_CHECK235 3235
#define IDC_CHECK236 3236
#define IDC_CHECK237 3237
#define IDC_CHECK238 3238
#define IDC_CHECK239 3239
#define IDC_CHECK240 3240
#define IDC_CHECK241 3241
#define IDC_CHECK242 3242
#define IDC_CHECK243 3243
#define IDC_CHECK244 3244
#define IDC_CHECK245 3245
#define IDC_CHECK246 3246
#define IDC_CHECK247 3247
#define IDC_CHECK248 3248
#define IDC_CHECK249 3249
#define IDC_CHECK250 3250
#define IDC_CHECK251 3251
#define IDC_CHECK252 3252
#define IDC_CHECK253 3253
#define IDC_CHECK254 3254
#define IDC_CHECK255 3255
#define IDC_CHECK256 3256
/* Lists run from 4001 to 4256. The preprocessor puts the plain number into the macro, so changing
   a value here has no effect on a macro until it is compiled again. */
#define IDC_LIST1 4001
#define IDC_LIST2 4002
#define IDC_LIST3 4003
#define IDC_LIST4 4004
#define IDC_LIST5 4005
#define IDC_LIST6 4006
#define IDC_LIST7 4007
#define IDC_LIST8 4008
#define IDC_LIST9 4009
#define IDC_LIST10 4010
#define IDC_LIST11 4011
#define IDC_LIST12 4012
#define IDC_LIST13 4013
#define IDC_LIST14 4014
#define IDC_LIST15 4015
#define IDC_LIST16 4016
#define IDC_LIST17 4017
#define IDC_LIST18 4018
#define IDC_LIST19 4019
#define IDC_LIST20 4020
#define IDC_LIST21 4021
#define IDC_LIST22 4022
#define IDC_LIST23 4023
#define IDC_LIST24 4024
#define IDC_LIST25 4025
#define IDC_LIST26 4026
#define IDC_LIST27 4027
#define IDC_LIST28 4028
#define IDC_LIST29 4029
#define IDC_LIST30 4030
#define IDC_LIST31 4031
#define IDC_LIST32 4032
#define IDC_LIST33 4033
#define IDC_LIST34 4034
#define IDC_LIST35 4035
#define IDC_LIST36 4036
#define IDC_LIST37 4037
#define IDC_LIST38 4038
#define IDC_LIST39 4039
#define IDC_LIST40 4040
#define IDC_LIST41 4041
#define IDC_LIST42 4042
#define IDC_LIST43 4043
#define IDC_LIST44 4044
#define IDC_LIST45 4045
#define IDC_LIST46 4046
#define IDC_LIST47 4047
#define IDC_LIST48 4048
#define IDC_LIST49 4049
#define IDC_LIST50 4050
#define IDC_LIST51 4051
#define IDC_LIST52 4052
#define IDC_LIST53 4053
#define IDC_LIST54 4054
#define IDC_LIST55 4055
#define IDC_LIST56 4056
#define IDC_LIST57 4057
#define IDC_LIST58 4058
#define IDC_LIST59 4059
#define IDC_LIST60 4060
#define IDC_LIST61 4061
#define IDC_LIST62 4062
#define IDC_LIST63 4063
#define IDC_LIST64 4064
#define IDC_LIST65 4065
#define IDC_LIST66 4066
#define IDC_LIST67 4067
#define IDC_LIST68 4068
#define IDC_LIST69 4069
#define IDC_LIST70 4070
#define IDC_LIST71 4071
#define IDC_LIST72 4072
#define IDC_LIST73 4073
#define IDC_LIST74 4074
#define IDC_LIST75 4075
#define IDC_LIST76 4076
#define IDC_LIST77 4077
#define IDC_LIST78 4078
#define IDC_LIST79 4079
#define IDC_LIST80 4080
#define IDC_LIST81 4081
#define IDC_LIST82 4082
#define IDC_LIST83 4083
#define IDC_LIST84 4084
#define IDC_LIST85 4085
#define IDC_LIST86 4086
#define IDC_LIST87 4087
#define IDC_LIST88 4088
#define IDC_LIST89 4089
#define IDC_LIST90 4090
#define IDC_LIST91 4091
#define IDC_LIST92 4092
#define IDC_LIST93 4093
#define IDC_LIST94 4094
#define IDC_LIST95 4095
#define IDC_LIST96 4096
#define IDC_LIST97 4097
#define IDC_LIST98 4098
#define IDC_LIST99 4099
#define IDC_LIST100 4100
#define IDC_LIST101 4101
#define IDC_LIST102 4102
#define IDC_LIST103 4103
#define IDC_LIST104 4104
#define IDC_LIST105 4105
#define IDC_LIST106 4106
#define IDC_LIST107 4107
#define IDC_LIST108 4108
#define IDC_LIST109 4109
#define IDC_LIST110 4110
#define IDC_LIST111 4111
#define IDC_LIST112 4112
#define IDC_LIST113 4113
#define IDC_LIST114 4114
#define IDC_LIST115 4115
#define IDC_LIST116 4116
#define IDC_LIST117 4117
#define IDC_LIST118 4118
#define IDC_LIST119 4119
#define IDC_LIST120 4120
#define IDC_LIST121 4121
#define IDC_LIST122 4122
#define IDC_LIST123 4123
#define IDC_LIST124 4124
#define IDC_LIST125 4125
#define IDC_LIST126 4126
#define IDC_LIST127 4127
#define IDC_LIST128 4128
#define IDC_LIST129 4129
#define IDC_LIST130 4130
#define IDC_LIST131 4131
#define IDC_LIST132 4132
#define IDC_LIST133 4133
#define IDC_LIST134 4134
#define IDC_LIST135 4135
#define IDC_LIST136 4136
#define IDC_LIST137 4137
#define IDC_LIST138 4138
#define IDC_LIST139 4139
#define IDC_LIST140 4140
#define IDC_LIST141 4141
#define IDC_LIST142 4142
#define IDC_LIST143 4143
#define IDC_LIST144 4144
#define IDC_LIST145 4145
#define IDC_LIST146 4146
#define IDC_LIST147 4147
#define IDC_LIST148 4148
#define IDC_LIST149 4149
#define IDC_LIST150 4150
#define IDC_LIST151 4151
#define IDC_LIST152 4152
#define IDC_LIST153 4153
#define IDC_LIST154 4154
#define IDC_LIST155 4155
#define IDC_LIST156 4156
#define IDC_LIST157 4157
#define IDC_LIST158 4158
#define IDC_LIST159 4159
#define IDC_LIST160 4160
#define IDC_LIST161 4161
#define IDC_LIST162 4162
#define IDC_LIST163 4163
#define IDC_LIST164 4164
#define IDC_LIST165 4165
#define IDC_LIST166 4166
#define IDC_LIST167 4167
#define IDC_LIST168 4168
#define IDC_LIST169 4169
#define IDC_LIST170 4170
#define IDC_LIST171 4171
#define IDC_LIST172 4172
#define IDC_LIST173 4173
#define IDC_LIST174 4174
#define IDC_LIST175 4175
#define IDC_LIST176 4176
#define IDC_LIST177 4177
#define IDC_LIST178 4178
#define IDC_LIST179 4179
#define IDC_LIST180 4180
#define IDC_LIST181 4181
#define IDC_LIST182 4182
#define IDC_LIST183 4183
#define IDC_LIST184 4184
#define IDC_LIST185 4185
#define IDC_LIST186 4186
#define IDC_LIST187 4187
#define IDC_LIST188 4188
#define IDC_LIST189 4189
#define IDC_LIST190 4190
#define IDC_LIST191 4191
#define IDC_LIST192 4192
#define IDC_LIST193 4193
#define IDC_LIST194 4194
#define IDC_LIST195 4195
#define IDC_LIST196 4196
#define IDC_LIST197 4197
#define IDC_LIST198 4198
#define IDC_LIST199 4199
#define IDC_LIST200 4200
#define IDC_LIST201 4201
#define IDC_LIST202 4202
#define IDC_LIST203 4203
#define IDC_LIST204 4204
#define IDC_LIST205 4205
#define IDC_LIST206 4206
#define IDC_LIST207 4207
#define IDC_LIST208 4208
#define IDC_LIST209 4209
#define IDC_LIST210 4210
#define IDC_LIST211 4211
#define IDC_LIST212 4212
#define IDC_LIST213 4213
#define IDC_LIST214 4214
#define IDC_LIST215 4215
#define IDC_LIST216 4216
#define IDC_LIST217 4217
#define IDC_LIST218 4218
#define IDC_LIST219 4219
#define IDC_LIST220 4220
#define IDC_LIST221 4221
#define IDC_LIST222 4222
#define IDC_LIST223 4223
#define IDC_LIST224 4224
#define IDC_LIST225 4225
#define IDC_LIST226 4226
#define IDC_LIST227 4227
#define IDC_LIST228 4228
#define IDC_LIST229 4229
#define IDC_LIST230 4230
#define IDC_LIST231 4231
#define IDC_LIST232 4232
#define IDC_LIST233 4233
#define IDC_LIST234 4234
#define IDC_LIST235 4235
#define IDC_LIST236 4236
#define IDC_LIST237 4237
#define IDC_LIST238 4238
#define IDC_LIST239 4239
#define IDC_LIST240 4240
#define IDC_LIST241 4241
#define IDC_LIST242 4242
#define IDC_LIST243 4243
#define IDC_LIST244 4244
#define IDC_LIST245 4245
#define IDC_LIST246 4246
#define IDC_LIST247 4247
#define IDC_LIST248 4248
#define IDC_LIST249 4249
#define IDC_LIST250 4250
#define IDC_LIST251 4251
#define IDC_LIST252 4252
#define IDC_LIST253 4253
#define IDC_LIST254 4254
#define IDC_LIST255 4255
#define IDC_LIST256 4256
/* Buttons run from 5001 to 5256. The template macro gives this one to its OK button; a handler
   receives the same number as its id argument and can switch on it. */
#define IDC_BUTTON1 5001
#define IDC_BUTTON2 5002
#define IDC_BUTTON3 5003
#define IDC_BUTTON4 5004
#define IDC_BUTTON5 5005
#define IDC_BUTTON6 5006
#define IDC_BUTTON7 5007
#define IDC_BUTTON8 5008
#define IDC_BUTTON9 5009
#define IDC_BUTTON10 5010
#define IDC_BUTTON11 5011
#define IDC_BUTTON12 5012
#define IDC_BUTTON13 5013
#define IDC_BUTTON14 5014
#define IDC_BUTTON15 5015
#define IDC_BUTTON16 5016
#define IDC_BUTTON17 5017
#define IDC_BUTTON18 5018
#define IDC_BUTTON19 5019
#define IDC_BUTTON20 5020
#define IDC_BUTTON21 5021
#define IDC_BUTTON22 5022
#define IDC_BUTTON23 5023
#define IDC_BUTTON24 5024
#define IDC_BUTTON25 5025
#define IDC_BUTTON26 5026
#define IDC_BUTTON27 5027
#define IDC_BUTTON28 5028
#define IDC_BUTTON29 5029
#define IDC_BUTTON30 5030
#define IDC_BUTTON31 5031
#define IDC_BUTTON32 5032
#define IDC_BUTTON33 5033
#define IDC_BUTTON34 5034
#define IDC_BUTTON35 5035
#define IDC_BUTTON36 5036
#define IDC_BUTTON37 5037
#define IDC_BUTTON38 5038
#define IDC_BUTTON39 5039
#define IDC_BUTTON40 5040
#define IDC_BUTTON41 5041
#define IDC_BUTTON42 5042
#define IDC_BUTTON43 5043
#define IDC_BUTTON44 5044
#define IDC_BUTTON45 5045
#define IDC_BUTTON46 5046
#define IDC_BUTTON47 5047
#define IDC_BUTTON48 5048
#define IDC_BUTTON49 5049
#define IDC_BUTTON50 5050
#define IDC_BUTTON51 5051
#define IDC_BUTTON52 5052
#define IDC_BUTTON53 5053
#define IDC_BUTTON54 5054
#define IDC_BUTTON55 5055
#define IDC_BUTTON56 5056
#define IDC_BUTTON57 5057
#define IDC_BUTTON58 5058
#define IDC_BUTTON59 5059
#define IDC_BUTTON60 5060
#define IDC_BUTTON61 5061
#define IDC_BUTTON62 5062
#define IDC_BUTTON63 5063
#define IDC_BUTTON64 5064
#define IDC_BUTTON65 5065
#define IDC_BUTTON66 5066
#define IDC_BUTTON67 5067
#define IDC_BUTTON68 5068
#define IDC_BUTTON69 5069
#define IDC_BUTTON70 5070
#define IDC_BUTTON71 5071
#define IDC_BUTTON72 5072
#define IDC_BUTTON73 5073
#define IDC_BUTTON74 5074
#define IDC_BUTTON75 5075
#define IDC_BUTTON76 5076
#define IDC_BUTTON77 5077
#define IDC_BUTTON78 5078
#define IDC_BUTTON79 5079
#define IDC_BUTTON80 5080
#define IDC_BUTTON81 5081
#define IDC_BUTTON82 5082
#define IDC_BUTTON83 5083
#define IDC_BUTTON84 5084
#define IDC_BUTTON85 5085
#define IDC_BUTTON86 5086
#define IDC_BUTTON87 5087
#define IDC_BUTTON88 5088
#define IDC_BUTTON89 5089
#define IDC_BUTTON90 5090
#define IDC_BUTTON91 5091
#define IDC_BUTTON92 5092
#define IDC_BUTTON93 5093
#define IDC_BUTTON94 5094
#define IDC_BUTTON95 5095
#define IDC_BUTTON96 5096
#define IDC_BUTTON97 5097
#define IDC_BUTTON98 5098
#define IDC_BUTTON99 5099
#define IDC_BUTTON100 5100
#define IDC_BUTTON101 5101
#define IDC_BUTTON102 5102
#define IDC_BUTTON103 5103
#define IDC_BUTTON104 5104
#define IDC_BUTTON105 5105
#define IDC_BUTTON106 5106
#define IDC_BUTTON107 5107
#define IDC_BUTTON108 5108
#define IDC_BUTTON109 5109
#define IDC_BUTTON110 5110
#define IDC_BUTTON111 5111
#define IDC_BUTTON112 5112
#define IDC_BUTTON113 5113
#define IDC_BUTTON114 5114
#define IDC_BUTTON115 5115
#define IDC_BUTTON116 5116
#define IDC_BUTTON117 5117
#define IDC_BUTTON118 5118
#define IDC_BUTTON119 5119
#define IDC_BUTTON120 5120
#define IDC_BUTTON121 5121
#define IDC_BUTTON122 5122
#define IDC_BUTTON123 5123
#define IDC_BUTTON124 5124
#define IDC_BUTTON125 5125
#define IDC_BUTTON126 5126
#define IDC_BUTTON127 5127
#define IDC_BUTTON128 5128
#define IDC_BUTTON129 5129
#define IDC_BUTTON130 5130
#define IDC_BUTTON131 5131
#define IDC_BUTTON132 5132
#define IDC_BUTTON133 5133
#define IDC_BUTTON134 5134
#define IDC_BUTTON135 5135
#define IDC_BUTTON136 5136
#define IDC_BUTTON137 5137
#define IDC_BUTTON138 5138
#define IDC_BUTTON139 5139
#define IDC_BUTTON140 5140
#define IDC_BUTTON141 5141
#define IDC_BUTTON142 5142
#define IDC_BUTTON143 5143
#define IDC_BUTTON144 5144
#define IDC_BUTTON145 5145
#define IDC_BUTTON146 5146
#define IDC_BUTTON147 5147
#define IDC_BUTTON148 5148
#define IDC_BUTTON149 5149
#define IDC_BUTTON150 5150
#define IDC_BUTTON151 5151
#define IDC_BUTTON152 5152
#define IDC_BUTTON153 5153
#define IDC_BUTTON154 5154
#define IDC_BUTTON155 5155
#define IDC_BUTTON156 5156
#define IDC_BUTTON157 5157
#define IDC_BUTTON158 5158
#define IDC_BUTTON159 5159
#define IDC_BUTTON160 5160
#define IDC_BUTTON161 5161
#define IDC_BUTTON162 5162
#define IDC_BUTTON163 5163
#define IDC_BUTTON164 5164
#define IDC_BUTTON165 5165
#define IDC_BUTTON166 5166
#define IDC_BUTTON167 5167
#define IDC_BUTTON168 5168
#define IDC_BUTTON169 5169
#define IDC_BUTTON170 5170
#define IDC_BUTTON171 5171
#define IDC_BUTTON172 5172
#define IDC_BUTTON173 5173
#define IDC_BUTTON174 5174
#define IDC_BUTTON175 5175
#define IDC_BUTTON176 5176
#define IDC_BUTTON177 5177
#define IDC_BUTTON178 5178
#define IDC_BUTTON179 5179
#define IDC_BUTTON180 5180
#define IDC_BUTTON181 5181
#define IDC_BUTTON182 5182
#define IDC_BUTTON183 5183
#define IDC_BUTTON184 5184
#define IDC_BUTTON185 5185
#define IDC_BUTTON186 5186
#define IDC_BUTTON187 5187
#define IDC_BUTTON188 5188
#define IDC_BUTTON189 5189
#define IDC_BUTTON190 5190
#define IDC_BUTTON191 5191
#define IDC_BUTTON192 5192
#define IDC_BUTTON193 5193
#define IDC_BUTTON194 5194
#define IDC_BUTTON195 5195
#define IDC_BUTTON196 5196
#define IDC_BUTTON197 5197
#define IDC_BUTTON198 5198
#define IDC_BUTTON199 5199
#define IDC_BUTTON200 5200
#define IDC_BUTTON201 5201
#define IDC_BUTTON202 5202
#define IDC_BUTTON203 5203
#define IDC_BUTTON204 5204
#define IDC_BUTTON205 5205
#define IDC_BUTTON206 5206
#define IDC_BUTTON207 5207
#define IDC_BUTTON208 5208
#define IDC_BUTTON209 5209
#define IDC_BUTTON210 5210
#define IDC_BUTTON211 5211
#define IDC_BUTTON212 5212
#define IDC_BUTTON213 5213
#define IDC_BUTTON214 5214
#define IDC_BUTTON215 5215
#define IDC_BUTTON216 5216
#define IDC_BUTTON217 5217
#define IDC_BUTTON218 5218
#define IDC_BUTTON219 5219
#define IDC_BUTTON220 5220
#define IDC_BUTTON221 5221
#define IDC_BUTTON222 5222
#define IDC_BUTTON223 5223
#define IDC_BUTTON224 5224
#define IDC_BUTTON225 5225
#define IDC_BUTTON226 5226
#define IDC_BUTTON227 5227
#define IDC_BUTTON228 5228
#define IDC_BUTTON229 5229
#define IDC_BUTTON230 5230
#define IDC_BUTTON231 5231
#define IDC_BUTTON232 5232
#define IDC_BUTTON233 5233
#define IDC_BUTTON234 5234
#define IDC_BUTTON235 5235
#define IDC_BUTTON236 5236
#define IDC_BUTTON237 5237
#define IDC_BUTTON238 5238
#define IDC_BUTTON239 5239
#define IDC_BUTTON240 5240
#define IDC_BUTTON241 5241
#define IDC_BUTTON242 5242
#define IDC_BUTTON243 5243
#define IDC_BUTTON244 5244
#define IDC_BUTTON245 5245
#define IDC_BUTTON246 5246
#define IDC_BUTTON247 5247
#define IDC_BUTTON248 5248
#define IDC_BUTTON249 5249
#define IDC_BUTTON250 5250
#define IDC_BUTTON251 5251
#define IDC_BUTTON252 5252
#define IDC_BUTTON253 5253
#define IDC_BUTTON254 5254
#define IDC_BUTTON255 5255
/* The end of the last block. If a kind is added, its numbers must stay clear of the five ranges in
   use, or a handler could not tell the items apart by id. */
#define IDC_BUTTON256 5256

/* ---- The system functions ---- */

/* C library */
extern int printf(char *format, ...);
/* The call does not say how large the buffer is, so the caller must allow for the longest result
   and its terminating zero. "%d,%d" with 10 and 200 writes six characters and needs 7 bytes.
   Arguments after the format are not checked against it. */
extern int sprintf(char *buffer, char *format, ...);
/* Adds a newline after the text, which fputs does not. */
extern int puts(char *text);
/* The host window gets the macro's standard output through a line-buffered stream, so characters
   without a newline can wait there. Write a newline or call fflush(stdout) to have them shown. */
extern int putchar(int c);
/* Returns how many values were stored, which is the way to detect bad input: "12,abc" with "%d,%d"
   returns 1 and leaves the second variable as it was. The targets are addresses, and a double
   needs %lf, since %f means a float, which the macro language does not have. */
extern int sscanf(char *text, char *format, ...);
/* Writes out what is still buffered, so a full disk may show only in this result: 0 is success,
   EOF failure. The pointer must not be used afterwards. */
extern int fclose(FILE *stream);
/* Becomes true only after a read has run into the end. A loop that tests it before reading goes
   round once too often, so test the result of fgets, fread or fgetc instead and use this to tell
   the end from an error. */
extern int feof(FILE *stream);
/* Sends buffered output on its way without closing the stream. It is meant for output; C does not
   define it for a stream that was last read. */
extern int fflush(FILE *stream);
/* Delivers a single byte, so a two-byte character of CP932 text takes two calls. */
extern int fgetc(FILE *stream);
/* Stores at most size - 1 bytes and a terminating zero: with size 80 up to 79 bytes of the line.
   The newline stays in the buffer when it fitted, and its absence means that the line goes on in
   the next call or the file ended. Returns NULL when nothing was left to read. */
extern char *fgets(char *buffer, int size, FILE *stream);
/* Returns NULL when the file cannot be opened, so check before the first use. Mode "w" empties an
   existing file at once, while "a" keeps it and writes at its end. */
extern FILE *fopen(char *name, char *mode);
/* The stream comes first here but last in fputs, fputc, fread and fwrite. */
extern int fprintf(FILE *stream, char *format, ...);
extern int fputc(int c, FILE *stream);
/* Writes the text as it is, with no newline added. */
extern int fputs(char *text, FILE *stream);
/* Returns the number of whole items, not of bytes: with size 8 and count 10 and 36 bytes left in
   the file it returns 4. A result below count is the end of the file or an error. */
extern int fread(void *buffer, int size, int count, FILE *stream);
/* Input that does not match stays unread, so a loop that simply tries again meets the same text
   for ever. Reading a line with fgets and taking it apart with sscanf avoids that. */
extern int fscanf(FILE *stream, char *format, ...);
/* Returns 0 on success, not the new position; ask ftell for that. On a stream opened for both
   reading and writing, a call of this is also needed when changing from one to the other. */
extern int fseek(FILE *stream, int offset, int origin);
/* Returns -1 on failure. Going to SEEK_END with offset 0 and calling this gives the length of a
   file opened in binary mode. */
extern int ftell(FILE *stream);
/* Fewer items returned than count means that the write failed. Writing a structure that holds a
   pointer, such as Q9TEXT, saves the address and not the text. */
extern int fwrite(void *buffer, int size, int count, FILE *stream);
/* Returns nothing, so a failure goes unnoticed; fseek(stream, 0, SEEK_SET) does the same move and
   reports it. */
extern void rewind(FILE *stream);
/* One byte of push-back is all that C promises. It is lost by a seek, and pushing back EOF does
   nothing. */
extern int ungetc(int c, FILE *stream);
extern int rand();
/* The same seed gives the same sequence. Call it once at the start: seeding from time inside a
   loop repeats the same numbers for as long as the second lasts. */
extern void srand(int seed);
/* The block is filled with zero bytes, which malloc does not do. */
extern void *calloc(int count, int size);
/* Returns NULL when there is no memory, and the content of a new block is arbitrary. For a string
   of n characters ask for n + 1 bytes. */
extern void *malloc(int size);
/* The block may move, so pointers into the old one are no longer valid. On failure the result is
   NULL and the old block still exists: keep the result in a second variable first, or the only
   pointer to the old block is lost. */
extern void *realloc(void *block, int size);
/* Takes only a pointer that came from malloc, calloc or realloc, and only once. NULL is allowed
   and does nothing. */
extern void free(void *block);
/* The array must already be in the order of the same comparison function, as qsort leaves it.
   Returns the address of a matching element or NULL; with several equal elements it may be any one
   of them. */
extern void *bsearch(void *key, void *base, int count, int size, Q9COMPARE compare);
/* The comparison gets the addresses of two elements, so for an array of char * it receives
   pointers to the pointers. It must return a negative, zero or positive int: the difference of two
   doubles will not do, since 0.4 - 0.1 cut to an int is 0 and means equal. Equal elements may
   change their order. */
extern void qsort(void *base, int count, int size, Q9COMPARE compare);
/* For int only; a double passed here loses its fraction first, so -2.7 gives 2. Use fabs for
   doubles. */
extern int abs(int n);
/* The denominator must not be 0. Both results come back together in the structure, by value, so
   nothing has to be freed. */
extern div_t div(int numerator, int denominator);
/* Returns 0 both for "0" and for text that is no number. Where the difference matters, as with
   what a user typed, look at the count returned by sscanf. */
extern int atoi(char *text);
/* Reads as far as the text looks like a number: "12.5mm" gives 12.5 and "mm" gives 0, with no sign
   of the rest being ignored. */
extern double atof(char *text);
/* Takes only values from -1 to 1. A cosine computed from coordinates can come out a tiny bit above
   1 by rounding, so clamp it first. The result is in radians, from 0 to pi. */
extern double acos(double x);
extern double asin(double x);
/* Sees only the quotient, so the directions (1, 1) and (-1, -1) both give 45 degrees in radians.
   Use atan2 for the direction of a vector. */
extern double atan(double x);
/* Note the order, y before x. The result runs from -pi to pi, so a direction straight down comes
   out as -90 degrees once converted; add 360 to get 270 where an angle from 0 to 360 is wanted. */
extern double atan2(double y, double x);
/* Angles are in radians here and in cos and tan, while the drawing structures above hold degrees. */
extern double sin(double x);
extern double cos(double x);
extern double tan(double x);
extern double cosh(double x);
extern double sinh(double x);
extern double tanh(double x);
extern double exp(double x);
/* The natural logarithm; log10 is the one to base 10. Both need an argument above 0. */
extern double log(double x);
/* Helps to count digits: for 250 the result is about 2.4, and its floor plus 1 gives 3. */
extern double log10(double x);
/* A negative x works only with a whole-number y; pow(-8, 1.0 / 3) is a domain error and not -2. */
extern double pow(double x, double y);
/* Needs an argument of 0 or more. A difference that ought to be 0 can come out slightly negative
   by rounding, so check it before the call. */
extern double sqrt(double x);
extern double ceil(double x);
/* Goes down also below zero: -2.5 becomes -3, while a conversion to int cuts it to -2. The result
   is still a double. floor(x + 0.5) rounds to the nearest whole number. */
extern double floor(double x);
/* The result has the sign of x: fmod(-30, 360) is -30. To bring an angle into the range from 0 to
   360, add 360 when the result is negative, which gives 330. */
extern double fmod(double x, double y);
extern double fabs(double x);
/* The length of a vector: 3 and 4 give 5. It spares the overflow that squaring very large values
   by hand could cause. */
extern double hypot(double x, double y);
/* Compares bytes, which is not the same as comparing values: the doubles 0.0 and -0.0 are equal
   but differ in their bytes. Only the sign of the result has a meaning. */
extern int memcmp(void *a, void *b, int count);
/* The two areas must not overlap; use mommove when they may. */
extern void *memcpy(void *dest, void *src, int count);
/* Takes overlapping areas, as when closing a gap in an array. To drop the first of 5 ints, move 4
   * sizeof(int) bytes from a + 1 to a. */
extern void *mommove(void *dest, void *src, int count);
/* Sets bytes, not elements. It is right for clearing to 0, but with c = 1 a four-byte int becomes
   16843009, four bytes of 1. */
extern void *memset(void *dest, int c, int count);
/* dest needs strlen(src) + 1 bytes, and nothing here checks that it has them. */
extern char *strcpy(char *dest, char *src);
/* Adds no terminating zero when src has count characters or more. For the 32 bytes of a Q9LAYER
   name, copy at most 31 and set name[31] to 0. */
extern char *strncpy(char *dest, char *src, int count);
/* dest must already hold a terminated string and have room for both. It is searched for its end
   each time, so building a long text by many calls gets slower as it grows. */
extern char *strcat(char *dest, char *src);
/* count limits what is added, not the size of dest, and the terminating zero comes on top. A
   16-byte buffer that holds 10 characters has room for 16 - 10 - 1 = 5 more. */
extern char *strncat(char *dest, char *src, int count);
/* Returns 0 for equal strings, so if (strcmp(a, b)) is true when they differ. Comparing two char *
   with == compares only the addresses. */
extern int strcmp(char *a, char *b);
extern int strncmp(char *a, char *b, int count);
/* Returns NULL when the byte does not occur. It looks at bytes: in CP932 the second byte of a
   character can equal a backslash, so a hit need not be a real one. */
extern char *strchr(char *text, int c);
/* Counts the leading bytes that are not in the set, and stops at the end of the text if none is.
   For "abc" and a newline it gives 3, so text[strcspn(text, "\n")] = 0 removes the newline that
   fgets keeps and does no harm when there is none. */
extern int strcspn(char *text, char *set);
/* Finds the same place as strcspn but returns its address, or NULL when no byte of the set occurs. */
extern char *strbrk(char *text, char *set);
/* Finds the last occurrence, which suits a file's extension: in "a.b.c" the dot at offset 3 and
   not the one at 1. A dot in a folder name counts as well. */
extern char *strrchr(char *text, int c);
/* The opposite count to strcspn. A text consists of digits only when strspn(text, "0123456789")
   equals its length; for "123abc" it is 3 of 6. */
extern int strspn(char *text, char *set);
extern char *strstr(char *text, char *part);
/* Writes zeros into the text, so give it a copy if the text is still needed, and not a string
   literal. The first call takes the text, later ones NULL. It remembers a single position, so two
   texts cannot be split in turn. Delimiters in a row count as one: "a,,b" gives "a" and "b", and
   the empty field is lost. */
extern char *strtok(char *text, char *delimiters);
/* Counts bytes without the terminating zero, so a two-byte character counts as 2. It walks the
   whole string, so keep the result instead of calling it in a loop's condition. */
extern int strlen(char *text);
/* The text ends in a newline and lies in storage of the library that a later call overwrites. */
extern char *asctime(struct tm *t);
/* Only the difference of two readings is useful; divide it by CLOCKS_PER_SEC for seconds. */
extern clock_t clock();
extern char *ctime(time_t *t);
/* Takes the address of the time, not its value. The result points at storage of the library that
   the next localtime or gmtime may overwrite, so copy the structure before converting a second
   time. */
extern struct tm *localtime(time_t *t);
/* Reads the fields as local time and brings those out of range back into it, which makes date
   arithmetic easy: tm_mday 32 with tm_mon 0 becomes 1 February. Returns -1 for a time that it
   cannot represent. */
extern time_t mktime(struct tm *t);
/* size includes the terminating zero: "%Y-%m-%d" makes 10 characters and needs 11. When the text
   does not fit the result is 0 and the buffer's content must not be used. */
extern int strftime(char *buffer, int size, char *format, struct tm *t);
/* Returns the time and also stores it if the pointer is not NULL, so time(NULL) is enough where
   only the result is wanted. */
extern time_t time(time_t *t);
/* The same as localtime but in UTC. mktime reads its fields as local time, so it does not undo
   this one. */
extern struct tm *gmtime(time_t *t);
/* Like the other tests of this group it takes a byte from 0 to 255, or EOF. Where char is signed,
   a byte of CP932 text can be negative: pass c & 255. */
extern int isalnum(int c);
extern int isalpha(int c);
extern int iscntrl(int c);
/* True is any value other than 0, not necessarily 1, so do not compare the result with 1. */
extern int isdigit(int c);
extern int isgraph(int c);
extern int islower(int c);
extern int isprint(int c);
extern int ispunct(int c);
extern int isspace(int c);
extern int isupper(int c);
extern int isxdigit(int c);
/* Returns characters other than capital letters unchanged, so no test with isupper is needed
   first. It works byte by byte and can damage the second byte of a two-byte character. */
extern int tolower(int c);
extern int toupper(int c);
extern int tickcount();

/* Dialog bar */
extern int q9DispatchProc(HWND hwnd, int id, int code);
/* The identifier given here is the one by which the calls below name the item. The template macro
   passes 0 for its label, which it does not address again, and places its three items at the
   rising positions 16, 40 and 90. */
extern int q9CreateItem(HWND hwnd, int kind, int id, int pos, char *title, int param);
extern int q9EnableItem(HWND hwnd, int id, int enable);
extern int q9GetItemInt(HWND hwnd, int id);
/* count is the number of doubles in the array, not its size in bytes: an array passed to a
   function does not carry its length with it. */
extern int q9GetItemValues(HWND hwnd, int id, double *values, int count);
extern int q9GetItemAngles(HWND hwnd, int id, double *angles, int count);
/* size is the whole buffer in bytes. Pass sizeof buffer only where buffer is an array; for a char
   * that gives the size of the pointer. */
extern int q9GetItemText(HWND hwnd, int id, char *buffer, int size);
extern int q9SetItemInt(HWND hwnd, int id, int value);
extern int q9SetItemValues(HWND hwnd, int id, double *values, int count);
extern int q9SetItemAngles(HWND hwnd, int id, double *angles, int count);
extern int q9SetItemText(HWND hwnd, int id, char *text);
extern int q9GetFocus(HWND hwnd);
extern int q9SetFocus(HWND hwnd, int id);
/* Q9PROC has an empty parameter list, so the compiler does not check the handler's parameters. One
   declared with fewer or other parameters than (HWND, int, int) is accepted here without a
   message. */
extern int q9SetProc(int step, Q9PROC proc);
extern int q9SetProcParam(int step, int param);

/* Picking points */
extern int q9GetPoint(char *prompt, Q9POINT *pt);
/* Both results come back through addresses. In the host window the user can answer a request for a
   point with a right click or Esc, which cancels it, so a macro must be ready for getting no
   point. */
extern int q9GetXPoint(char *prompt, Q9POINT *pt, Q9OBJ *obj);

/* Drawing objects */
extern Q9OBJ q9MakePontObject(Q9POINT *p, Q9ATTR *attr);
/* Like the other calls of this group it returns the new object's handle, where 0 is none. Check it
   before it goes into an array for q9MakeGropObject. */
extern Q9OBJ q9MakeLineObject(Q9LINE *line, Q9ATTR *attr);
/* Takes the Q9CRCL of a circle as well as of an arc; no separate call makes arcs. Fill in sa and
   ea in either case, since a local structure starts with arbitrary values. */
extern Q9OBJ q9MakeCrclObject(Q9CRCL *circle, Q9ATTR *attr);
extern Q9OBJ q9MakeElipObject(Q9ELIP *ellipse, Q9ATTR *attr);
extern Q9OBJ q9MakeTextObject(Q9TEXT *text, Q9ATTR *attr);
/* count is in points: an array Q9POINT p[4] goes with count 4, although it holds 8 doubles. */
extern Q9OBJ q9MakeBezrObject(Q9POINT *points, int count, Q9ATTR *attr);
extern Q9OBJ q9MakePllnObject(Q9POINT *points, int count, Q9ATTR *attr);
extern Q9OBJ q9MakePlgnObject(Q9POINT *points, int count, Q9ATTR *attr);
extern Q9OBJ q9MakeGropObject(Q9OBJ *objects, int count);
/* Returns an int and not a handle; the handles go into the array. Nothing in the call tells how
   long that array is, unlike the max of q9GetXpObjToObj. */
extern int q9MakeBoxObjects(Q9RECT *rect, Q9ATTR *attr, Q9OBJ *objects);
/* The handle is passed by value, so the macro's own variable keeps the old number afterwards. Set
   it to 0 where later code might use it again. */
extern int q9DeleteObject(Q9OBJ obj);
extern int q9DeleteExObject(Q9OBJ obj, int mode);
extern Q9OBJ q9GroupObjectEx(Q9OBJ *objects, int count, int mode);
extern Q9OBJ q9GroupObject(Q9OBJ *objects, int count);
extern int q9SetObjAttr(Q9OBJ obj, Q9ATTR *attr);
extern int q9EchoObject(Q9OBJ obj, int on);
extern int q9DrawObject(Q9OBJ obj);
extern int q9StepHideObject(Q9OBJ obj);
extern int q9StepObject(Q9OBJ obj);
extern int q9UndoObject(Q9OBJ obj);
/* Returns a handle, while q9MoveObject with the same parameters returns a plain int. As both types
   are int, the compiler accepts the result of a move where an object is expected. */
extern Q9OBJ q9CopyObject(Q9OBJ obj, double dx, double dy);
extern int q9MoveObject(Q9OBJ obj, double dx, double dy);
extern int q9AttrObject(Q9OBJ obj, Q9ATTR *attr);
extern Q9OBJ q9JoinObject(Q9OBJ obj1, Q9OBJ obj2);
extern int q9EnvelopeObject(Q9OBJ obj, Q9RECT *rect);
/* max is the room in the array, counted in points, so keep it equal to the declared length when
   changing either. */
extern int q9GetXpObjToObj(Q9OBJ obj1, Q9OBJ obj2, Q9POINT *points, int max);
extern double q9GetSpceObjToObj(Q9OBJ obj1, Q9OBJ obj2);
extern int q9GetTangObjToObj(Q9OBJ obj1, Q9OBJ obj2, Q9LINE *lines, int max);
extern int q9EndsObject(Q9OBJ obj, Q9POINT *start, Q9POINT *end);
extern int q9TrimingObject(Q9OBJ obj, Q9OBJ edge, Q9POINT *pick);
extern int q9CutObject(Q9OBJ obj, Q9POINT *at);
/* The last argument is a radius here and in q9CaveFilletObject but a length in q9FlatFilletObject,
   so changing one call into another also changes what the number means. */
extern Q9OBJ q9RoundFilletObject(Q9OBJ obj1, Q9OBJ obj2, double radius);
extern Q9OBJ q9FlatFilletObject(Q9OBJ obj1, Q9OBJ obj2, double length);
extern Q9OBJ q9CaveFilletObject(Q9OBJ obj1, Q9OBJ obj2, double radius);
extern int q9GetObjectEdge(Q9OBJ obj, Q9POINT *near, Q9POINT *edge);
extern Q9OBJ q9DuplicateObject(Q9OBJ obj);
extern int q9GetCenterObjToObj(Q9OBJ obj1, Q9OBJ obj2, Q9POINT *center);
extern Q9OBJ q9MakeDummyPontObject(Q9POINT *p);
extern Q9OBJ q9MakeDummyLineObject(Q9LINE *line);
extern Q9OBJ q9MakeDummyCrclObject(Q9CRCL *circle);
extern int q9NormPontObject(Q9OBJ obj, Q9POINT *p);
/* The handle does not tell the compiler what kind of object it names. Passing a circle's handle
   with a Q9LINE compiles, so the macro has to know the kind, for example by having selected with
   one kind only. */
extern int q9NormLineObject(Q9OBJ obj, Q9LINE *line);
extern int q9NormCrclObject(Q9OBJ obj, Q9CRCL *circle);
extern int q9NormElipObject(Q9OBJ obj, Q9ELIP *ellipse);

/* Selection and enumeration */
extern Q9OBJ q9StepSelectObject(char *prompt, int kinds);
extern int q9UndoSelectObject();
extern int q9CheckSelectObject(Q9OBJ obj);
/* kinds is a sum of OBJ_ values as above, and rect needs its corners in order, lower left in min. */
extern int q9CheckSelectObjRect(Q9RECT *rect, int kinds);
extern int q9ClearSelectObject();
extern int q9UncheckSelectObject(Q9OBJ obj);
/* The macro carries the position itself: the handle from one call is the prev of the next, and 0
   is none. In a loop that deletes objects, fetch the next handle before deleting the present one,
   so as not to go on from an object that is gone. */
extern Q9OBJ q9EnumObject(Q9OBJ prev, int kinds);
extern Q9OBJ q9EnumAllObject(Q9OBJ prev);
extern Q9OBJ q9EnumSelectObject(Q9OBJ prev, int kinds);
extern Q9OBJ q9EnumSelectAllObject(Q9OBJ prev);

/* Geometry */
extern double q9GmPolylineLength(Q9POINT *points, int count);
extern double q9GmPolygonSquare(Q9POINT *points, int count);
extern double q9Gm2PointAngle(Q9POINT *p1, Q9POINT *p2);
/* The vertex is the second argument, between the two outer points. */
extern double q9Gm3PointAngle(Q9POINT *p1, Q9POINT *center, Q9POINT *p2);
extern double q9Gm2PointLength(Q9POINT *p1, Q9POINT *p2);
/* Five doubles in a row, which the compiler cannot tell apart: the angle, then the two scales,
   then the two shifts. Count them when editing a call. */
extern int q9GmTrAfin(Q9AFIN *t, Q9POINT *base, double angle, double sx, double sy, double dx, double dy);
/* There is no second point for the result, so the point handed in is the only place for it. Copy
   it first if the original is needed. */
extern int q9GmTrAfinPont(Q9AFIN *t, Q9POINT *p);
extern int q9GmTrAfinLine(Q9AFIN *t, Q9LINE *line);
extern int q9GmTrAfinCrcl(Q9AFIN *t, Q9CRCL *circle);
/* Takes the same type as q9GmTrAfinCrcl, so the compiler does not notice when an arc is given to
   the call for circles. The same holds for q9GmTrAfinElip and q9GmTrAfinEarc. */
extern int q9GmTrAfinCarc(Q9AFIN *t, Q9CRCL *arc);
extern int q9GmTrAfinElip(Q9AFIN *t, Q9ELIP *ellipse);
extern int q9GmTrAfinEarc(Q9AFIN *t, Q9ELIP *arc);
extern int q9GmTrAfinText(Q9AFIN *t, Q9TEXT *text);
extern int q9GmTrAfinPlln(Q9AFIN *t, Q9POINT *points, int count);
extern int q9GmTrRev(Q9AFIN *t, Q9AFIN *from);
extern int q9GmTrRevPont(Q9AFIN *t, Q9POINT *p);
extern int q9GmTrRevLine(Q9AFIN *t, Q9LINE *line);
extern int q9GmTrRevCrcl(Q9AFIN *t, Q9CRCL *circle);
extern int q9GmTrRevCarc(Q9AFIN *t, Q9CRCL *arc);
extern int q9GmTrRevElip(Q9AFIN *t, Q9ELIP *ellipse);
extern int q9GmTrRevEarc(Q9AFIN *t, Q9ELIP *arc);
extern int q9GmTrRevText(Q9AFIN *t, Q9TEXT *text);
extern int q9GmTrRevPlln(Q9AFIN *t, Q9POINT *points, int count);
/* The points go into a separate array, whose room is max and not count; the two arrays can have
   different lengths. */
extern int q9GmTrSplnPtoQ(Q9POINT *points, int count, Q9POINT *out, int max);
extern int q9GmTrBezrPtoQ(Q9POINT *points, int count, Q9POINT *out, int max);
extern int q9GmTrBezrQtoQ(Q9POINT *points, int count, Q9POINT *out, int max);
extern int q9GmGetNearestPos(Q9OBJ obj, Q9POINT *p, Q9POINT *nearest);
extern int q9GmTangPontToCrcl(Q9POINT *p, Q9CRCL *circle, Q9POINT *points, int max);
extern int q9GmTangCrclToCrcl(Q9CRCL *c1, Q9CRCL *c2, Q9LINE *lines, int max);
/* Computed coordinates seldom match to the last digit: 0.1 + 0.2 is not equal to 0.3 in doubles.
   That is why the tests of this group for points and curves take a tolerance. */
extern int q9GmPointInPoint(Q9POINT *p, Q9POINT *q, double tolerance);
extern int q9GmPointInLine(Q9POINT *p, Q9LINE *line, double tolerance);
extern int q9GmPointInCarc(Q9POINT *p, Q9CRCL *arc, double tolerance);
extern int q9GmPointInEarc(Q9POINT *p, Q9ELIP *arc, double tolerance);
extern int q9GmPointInPlln(Q9POINT *p, Q9POINT *points, int count, double tolerance);
extern int q9GmPointInPlgn(Q9POINT *p, Q9POINT *points, int count);
extern int q9GmPointInRect(Q9POINT *p, Q9RECT *rect);
extern int q9GmLineInRect(Q9LINE *line, Q9RECT *rect);
/* The rectangle to be tested comes first and the enclosing one second, as in the other InRect
   calls. Both are Q9RECT, so swapped arguments compile and ask the opposite question. */
extern int q9GmRectInRect(Q9RECT *inner, Q9RECT *rect);
extern int q9GmCrclInRect(Q9CRCL *circle, Q9RECT *rect);
extern int q9GmCarcInRect(Q9CRCL *arc, Q9RECT *rect);
extern int q9GmElipInRect(Q9ELIP *ellipse, Q9RECT *rect);
extern int q9GmEarcInRect(Q9ELIP *arc, Q9RECT *rect);
extern int q9GmTextInRect(Q9TEXT *text, Q9RECT *rect);
extern int q9GmBezrInRect(Q9POINT *points, int count, Q9RECT *rect);
extern int q9GmPllnInRect(Q9POINT *points, int count, Q9RECT *rect);
extern int q9GmPlgnInRect(Q9POINT *points, int count, Q9RECT *rect);
extern int q9GmOfsetLine(Q9LINE *line, double distance, Q9LINE *out);
extern int q9GmOfsetCrcl(Q9CRCL *circle, double distance, Q9CRCL *out);
/* The call has no max for out, so the macro must provide the room beforehand. */
extern int q9GmOfsetPlln(Q9POINT *points, int count, double distance, Q9POINT *out);
/* Both kinds of coordinates travel in a Q9POINT, so the compiler cannot tell one from the other.
   Variable names that say which one they hold help to avoid converting twice. */
extern int q9GmTrBLtoXY(Q9POINT *bl, int zone, Q9POINT *xy);
extern int q9GmTrXYtoBL(Q9POINT *xy, int zone, Q9POINT *bl);
extern int q9GmTrBLtoBL(Q9POINT *bl, int from, int to, Q9POINT *out);
extern int q9GmTrXYtoXY(Q9POINT *xy, int from, int to, Q9POINT *out);
/* A simple polygon of n corners splits into n - 2 triangles, so six corners give 4. That is the
   figure to start from when choosing the size of the array. */
extern int q9GmTriangulationPolygon(Q9POINT *points, int count, int *triangles, int max);

/* Drawing settings and layers */
extern double q9AxisGetAngle();
extern double q9GetCurrentScale();
extern double q9GetScale(int layer);
extern double q9GetPenWidth(int pen);
extern int q9GetTxtStyleName(int style, char *buffer, int size);
extern int q9GetTxtStyleByNo(int style, Q9TEXT *text);
extern int q9GetTxtStyleByObj(Q9OBJ obj);
extern double q9GetTextLength(char *text, int style, double height);
extern int q9GetCurrentLayer();
/* The sheet reports points in the units of the current layer, so coordinates taken before a change
   of layer may not fit those taken after it. A macro that changes the layer for a while can keep
   the number from q9GetCurrentLayer and set it back. */
extern int q9SetCurrentLayer(int layer);
extern int q9GetCurrentPenNo();
extern int q9GetCurrentLtype();
extern int q9GetPaperType();
extern int q9GetPaperSize(Q9POINT *size);
extern int q9GetLayerInfo(int layer, Q9LAYER *info);
/* Takes a whole Q9LAYER. To change one field, fill the structure with q9GetLayerInfo first, since
   a local one starts with arbitrary values in the others. */
extern int q9SetLayerInfo(int layer, Q9LAYER *info);
extern int q9GetLayerState(int layer);

/* Temporary drawing on the screen */
extern int q9DrawPont(Q9POINT *p, int pen);
/* Takes a pen number in place of a Q9ATTR and returns an int, so unlike q9MakeLineObject it leaves
   no handle to move or delete later. */
extern int q9DrawLine(Q9LINE *line, int pen);
extern int q9DrawRect(Q9RECT *rect, int pen);
extern int q9DrawCrcl(Q9CRCL *circle, int pen);
extern int q9DrawCarc(Q9CRCL *arc, int pen);
extern int q9DrawElip(Q9ELIP *ellipse, int pen);
extern int q9DrawEarc(Q9ELIP *arc, int pen);
extern int q9DrawText(Q9TEXT *text, int pen);
extern int q9DrawBezr(Q9POINT *points, int count, int pen);
extern int q9DrawPlln(Q9POINT *points, int count, int pen);
extern int q9DrawPlgn(Q9POINT *points, int count, int pen);
extern int q9DrawFlash();
extern int q9RedrawObject(Q9OBJ obj);
extern int q9DrawHomePosition();
extern int q9DrawPanning(double dx, double dy);

/* Messages, windows and profile settings */
extern int q9StatusText(char *text);
/* The host window queues the beep for its own thread, so the macro does not wait for the sound. */
extern int q9Beep(int type);
extern int q9SendMessage(HWND hwnd, int msg, int wparam, int lparam);
extern int q9PostMessage(HWND hwnd, int msg, int wparam, int lparam);
/* The host window reads both texts as CP932 and shows a real message box; its answer is the button
   that was pressed. */
extern int q9MessageBox(char *text, char *caption, int type);
/* The template macro calls this first in main, because the dialog-bar functions take the window as
   their first argument. */
extern HWND q9GetWindow();
extern int q9GetProfileStr(char *section, char *key, char *def, char *buffer, int size);
/* Pass a def that cannot be a real setting when the macro has to know whether the key was there,
   since the result is a single int and has no room for a separate sign of failure. */
extern int q9GetProfileInt(char *section, char *key, int def);
/* The name differs from q9GetProfileInt only at its end. Reading a fractional setting into an int
   variable cuts off the fraction, so keep the result in a double. */
extern double q9GetProfileDbl(char *section, char *key, double def);
extern int q9SetProfileStr(char *section, char *key, char *value);
extern int q9SetProfileInt(char *section, char *key, int value);
extern int q9SetProfileDbl(char *section, char *key, double value);
extern int q9GetVersion();
extern int q9GetModuleFolder(char *buffer, int size);
extern int q9GetMacroFileName(char *buffer, int size);

#endif
