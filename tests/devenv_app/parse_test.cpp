// The window's plain helpers: names for the colouring, the output lines that
// lead to a source line, the build's child processes, the font record.
#include <QtTest>

#include "build_steps.h"
#include "dialogs.h"
#include "file_names.h"
#include "kit_names.h"
#include "syntax_highlighter.h"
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

    void messageLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("number");
        QTest::newRow("compiler") << QByteArray("sample.c 12: F0123 syntax error") << 12;
        QTest::newRow("preprocessor") << QByteArray("a.c 3: \x83\x47\x83\x89\x81\x5B") << 3;
        QTest::newRow("name with space") << QByteArray("my file.c 12: x") << 0;
        QTest::newRow("zero") << QByteArray("a.c 0: x") << 0;
        QTest::newRow("start line") << QByteArray("\x83\x72\x83\x8B\x83\x68") << 0;
        QTest::newRow("run-time en")
            << QByteArray("q9run: run-time error at 0000002C (line 7): division by zero") << 7;
        QTest::newRow("run-time ja")
            << QByteArray("q9run: \x8E\xC0\x8D\x73\x8E\x9E\x83\x47\x83\x89\x81\x5B 0000002C (9\x8D\x73): x")
            << 9;
        QTest::newRow("run-time without line")
            << QByteArray("q9run: run-time error at 0000002C: division by zero") << 0;
        QTest::newRow("line word, no number") << QByteArray("text (line x)") << 0;
    }
    void messageLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, number);
        QCOMPARE(q9dev::message_line_number(line), number);
    }

    void buildStepsDeleteTheIntermediateFiles()
    {
        const QString kit = u"/opt/kit/"_qs;
        auto plain = q9dev::build_steps(kit, u"/w/a b.c"_qs, false);
        QCOMPARE(int(plain.size()), 3);
        QCOMPARE(plain[0].program, u"/opt/kit/q9cpp"_qs);
        QVERIFY(plain[0].arguments.contains(u"-I/opt/kit/include"_qs));
        QVERIFY(plain[0].arguments.contains(u"a b.c"_qs));  // one argument, never split
        QCOMPARE(plain[1].delete_after, QStringList{u"a b.i$"_qs});
        QCOMPARE(plain[2].delete_after, QStringList{u"a b.o$"_qs});
        auto listing = q9dev::build_steps(kit, u"/w/a b.c"_qs, true);
        QCOMPARE(int(listing.size()), 4);
        QVERIFY(listing[1].delete_after.isEmpty());  // the preprocessed source stays
        QCOMPARE(listing[3].program, u"/opt/kit/q9dis"_qs);
        QVERIFY(!listing[3].result_counts);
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
