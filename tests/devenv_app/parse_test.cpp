// The window's plain helpers: file names, names for the colouring, the font
// record. (The output lines that lead to a source line and the build's steps
// are the build_run library's, tested there.)
#include <QtTest>

#include "dialogs.h"
#include "file_names.h"
#include "kit_names.h"
#include "syntax_highlighter.h"
#include "text_codec.h"
#include "window_settings.h"

namespace {

class ParseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNamesKeepEveryByte()
    {
        const struct {
            QByteArray bytes;
            QString shown;
        } cases[] = {
            {"/src/a.c", u"/src/a.c"_qs},
            {"/\xe6\x97\xa5\xe6\x9c\xac/a.c", u"/日本/a.c"_qs},           // UTF-8 as it is
            {"/\xf0\x9f\x98\x80.c", u"/\U0001F600.c"_qs},                    // beyond the BMP
            {"/u/\x83\x5c.c", u"/u/ソ.c"_qs},                                  // CP932 from the host
            {"/\xe6\x97\xa5/\x93\xfa\x96\x7b.c", u"/日/日本.c"_qs},        // one part each way
            {"a\xff" "b.c", QString()},
            {"\xc0\x80", QString()},                // an overlong NUL
            {"\xed\xa0\x80", QString()},           // a UTF-8 surrogate
            {"\xe3\x81", QString()},                // a cut sequence
            {"\xf4\x90\x80\x80", QString()},      // past U+10FFFF
            {"\xf9\x9f\xb3\xba", QString()},      // 0xF8-0xFF begin no sequence
            {"/\xfc\x80\x80\x80.c", QString()},
        };
        for (const auto& c : cases) {
            const QString name = q9dev::decode_file_name(c.bytes);
            QCOMPARE(q9dev::encode_file_name(name), c.bytes);
            if (!c.shown.isNull()) QCOMPARE(q9dev::display_file_name(name), c.shown);
            // Qt's own decoding of the same bytes loses them.
            if (c.bytes.toStdString() != QFile::decodeName(c.bytes).toUtf8().toStdString())
                QVERIFY(QFile::encodeName(QFile::decodeName(c.bytes)) != c.bytes);
        }
        QCOMPARE(q9dev::folder_of(q9dev::decode_file_name(QByteArray("/a/\xff/b.c"))),
                 q9dev::decode_file_name(QByteArray("/a/\xff")));
        QCOMPARE(q9dev::package_path(q9dev::decode_file_name(QByteArray("/a/x.y.c"))), u"/a/x.y.q9p"_qs);
    }

    // The message table's "%s" are filled in order; a file name that holds
    // "%s" itself is shown as it is, not filled by the next argument.
    void messagesFillTheirPlacesInOrder()
    {
        const struct {
            const char* format;
            QStringList args;
            QString shown;
        } cases[] = {
            {"%s at %s", {u"a%sb.c"_qs, u"12"_qs}, u"a%sb.c at 12"_qs},
            {"%s at %s", {u"m.c"_qs, u"3"_qs}, u"m.c at 3"_qs},
            {"\x8D\x73 %s", {u"7"_qs}, u"行 7"_qs},
            {"run %s", {}, u"run %s"_qs},
            {"%s and %s", {u"x"_qs}, u"x and %s"_qs},
            {"no place", {u"x"_qs}, u"no place"_qs},
        };
        for (const auto& c : cases) QCOMPARE(q9dev::message_text(c.format, c.args), c.shown);
    }

    void kitHeaderNames()
    {
        const char* header =
            "#ifndef Q9MACRO_H\n#define Q9MACRO_H\n#define EOF (-1)\n"
            "typedef int size_t;\n"
            "typedef struct q9_file {\n    int handle;\n} FILE;\n"
            "typedef int (*Q9PROC)();\n"
            "/* int not_a_function(int x); */\n"
            "extern void *memcpy(void *dest, void *src, int count);\n"
            "extern int q9CreateItem(HWND hwnd, int kind, int id, int pos, char *title, int len);\n";
        const q9dev::KitNames n = q9dev::scan_kit_header(header);
        QCOMPARE(n.functions, (std::set<std::string>{"memcpy", "q9CreateItem"}));
        QCOMPARE(n.types, (std::set<std::string>{"size_t", "FILE", "Q9PROC"}));
        QCOMPARE(n.constants, (std::set<std::string>{"EOF"}));
        // The kit's own header gives the system functions.
        const q9dev::KitNames kit = q9dev::load_kit_names(Q9_KIT_DIR);
        QVERIFY(kit.functions.count("printf"));
        QVERIFY(kit.functions.count("q9CreateItem"));
        QVERIFY(kit.types.count("HWND"));
    }

    void fontRecordRoundTrip()
    {
        q9dev::LogFont none;
        QVERIFY(!q9dev::font_from_logfont(none));
        QFont f(u"IPAGothic"_qs);
        f.setPixelSize(15);
        f.setWeight(QFont::Bold);
        f.setItalic(true);
        const q9dev::LogFont lf = q9dev::logfont_from_font(f);
        QCOMPARE(lf.height, -15);
        QCOMPARE(lf.weight, 700);
        QCOMPARE(int(lf.italic), 1);
        QCOMPARE(QString::fromStdString(lf.face_name()), u"IPAGothic"_qs);
        const auto back = q9dev::font_from_logfont(lf);
        QVERIFY(back);
        QCOMPARE(back->pixelSize(), 15);
        QCOMPARE(back->weight(), QFont::Bold);
        QVERIFY(back->italic());
    }

    void verticalFacesLeaveTheFontList()
    {
        QCOMPARE(q9dev::without_vertical_faces({u"@IPAGothic"_qs, u"IPAGothic"_qs, u"Sans@"_qs}),
                 (QStringList{u"IPAGothic"_qs, u"Sans@"_qs}));
    }

    void helpPagesBesideTheProgram()
    {
        QFile index(QStringLiteral(Q9_KIT_DIR) + u"help/index.html"_qs);
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QByteArray page = index.readAll();
        QVERIFY(page.contains("<title>Q9マクロヘルプ</title>"));
        QVERIFY(page.contains("href=\"guide.html\""));
    }

    void settingsRectangle()
    {
        q9dev::Settings s;
        QCOMPARE(q9dev::settings_rect(s), QRect(0, 0, 640, 480));
        q9dev::set_settings_rect(s, QRect(10, 20, 300, 200));
        QCOMPARE(s.right, 310);
        QCOMPARE(s.bottom, 220);
    }
};

}  // namespace

QObject* make_parse_test() { return new ParseTest; }

#include "parse_test.moc"
