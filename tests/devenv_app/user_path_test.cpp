// One whole user path through the window with the real tools: type a macro
// with an error, build, jump to the error, fix it, build, run; and stopping
// a tool that does not end.
#include <QApplication>
#include <QFileDialog>
#include <QTextBlock>
#include <QtTest>
#include <utility>
#include <vector>

#include "app_test_support.h"
#include "channel_bridge.h"
#include "command_table.h"
#include "main_window.h"
#include "output_pane.h"
#include "source_editor.h"

namespace {

void type_lines(QWidget* editor, const QStringList& lines)
{
    for (const QString& l : lines) {
        QTest::keyClicks(editor, l);
        QTest::keyClick(editor, Qt::Key_Return);
    }
}

// Double-clicks the first output line that contains text; false when none does.
bool double_click_output_line(q9dev::OutputPane* out, const QString& text)
{
    for (QTextBlock b = out->document()->begin(); b.isValid(); b = b.next()) {
        if (!b.text().contains(text)) continue;
        QTextCursor c(b);
        out->setTextCursor(c);
        out->ensureCursorVisible();
        const QPoint p = out->cursorRect(c).center() + QPoint(4, 0);
        QTest::mouseDClick(out->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        return true;
    }
    return false;
}

// A kit folder whose tools are shell scripts, to make a step that never ends.
QString fake_kit(const QString& dir, const QString& slow_tool)
{
    for (const QString& tool : {u"q9cpp"_qs, u"q9cc"_qs, u"q9bind"_qs}) {
        QString script = u"#!/bin/sh\n"_qs;
        if (tool == u"q9cpp"_qs) script += u"for a; do case $a in -o*) : > \"${a#-o}\";; esac; done\n"_qs;
        if (tool == slow_tool) script += u": > "_qs + tool + u".running\nexec sleep 60\n"_qs;
        q9test::write_bytes(dir + u'/' + tool, script.toUtf8());
        QFile::setPermissions(dir + u'/' + tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir + u'/';
}

// Sets environment variables (an empty value unsets one) for a test's length.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> vars)
    {
        for (const auto& [name, value] : vars) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (*value) qputenv(name, value);
            else qunsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const Saved& s : saved_) {
            if (s.was_set) qputenv(s.name, s.value);
            else qunsetenv(s.name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool was_set;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

class UserPathTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { q9test::reset_settings(); }

    void newTypeBuildJumpFixBuildRun()
    {
        const QString dir = q9test::fresh_folder(u"userpath"_qs);
        const QString source = dir + u"/hello.c"_qs;
        q9dev::MainWindow w(q9test::kit_folder());
        w.setHostWindowRun(false);  // q9run: its output in the pane, its end awaited
        q9dev::ChannelBridge channel;
        QCOMPARE(channel.start(), q9::ToolMsgReceiver::Start::listening);
        q9dev::connect_channel(channel, w);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        QTest::keyClick(w.editor(), Qt::Key_N, Qt::ControlModifier);
        w.editor()->selectAll();
        type_lines(w.editor(), {u"#include <q9macro.h>"_qs, QString(), u"int main()"_qs, u"{"_qs,
                                u"    printf(\"hello from q9dev\\n\");"_qs, u"    return 0"_qs,
                                u"}"_qs});
        QVERIFY(w.isModified());

        // F7 on an untitled document asks for a name first.
        q9test::on_next_modal([&](QWidget* d) { q9test::accept_file_dialog(d, source); });
        QTest::keyClick(w.editor(), Qt::Key_F7);
        QCOMPARE(w.currentPath(), source);
        w.activateWindow();  // back from the dialog: the keys are window shortcuts
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!q9test::wait_job(w));
        QStringList out = q9test::output_lines(w);
        QCOMPARE(out.first(), u"ビルドを開始します。"_qs);
        QVERIFY2(out.filter(u"hello.c 7: F"_qs).size() == 1, qPrintable(out.join(u'|')));
        QVERIFY(out.contains(u"ビルドはエラーで終了しました。"_qs));
        QVERIFY(!QFile::exists(dir + u"/hello.i$"_qs));  // deleted after the compiler
        QVERIFY(!QFile::exists(dir + u"/hello.q9p"_qs));

        // Double click on the message: the caret goes to line 7, marked.
        w.editor()->moveCursor(QTextCursor::Start);
        QVERIFY(double_click_output_line(w.output(), u"hello.c 7:"_qs));
        QCOMPARE(w.editor()->caretLine(), 7);
        QCOMPARE(w.editor()->markedLine(), 7);
        QCOMPARE(w.focusWidget(), w.editor());

        // Fix the line above (the missing semicolon) and build again.
        QTest::keyClick(w.editor(), Qt::Key_Up);
        QTest::keyClick(w.editor(), Qt::Key_End);
        QTest::keyClicks(w.editor(), u";"_qs);
        QTest::keyClick(w.editor(), Qt::Key_F7);
        QVERIFY(q9test::wait_job(w));
        out = q9test::output_lines(w);
        QVERIFY2(out.contains(u"ビルドは正常終了しました。"_qs), qPrintable(out.join(u'|')));
        QVERIFY(QFile::exists(dir + u"/hello.q9p"_qs));
        QVERIFY(!QFile::exists(dir + u"/hello.o$"_qs));
        QVERIFY(q9test::read_bytes(source).contains("return 0;\r\n"));

        // Ctrl+F5 runs the package; its output streams into the pane.
        QTest::keyClick(w.editor(), Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(q9test::wait_job(w));
        QVERIFY2(q9test::output_lines(w).contains(u"hello from q9dev"_qs),
                 qPrintable(q9test::output_lines(w).join(u'|')));
    }

    // Run of a new macro asks for its name once; cancelled, nothing is built.
    void runOfAnUntitledMacroStopsWhenSaveAsIsCancelled()
    {
        const QString dir = q9test::fresh_folder(u"rununtitled"_qs);
        QDir::setCurrent(dir);
        q9dev::MainWindow w(q9test::kit_folder());
        w.editor()->insertPlainText(u"int main() { return 0; }"_qs);
        int dialogs = 0;
        q9test::on_next_modal([&](QWidget* dlg) {
            ++dialogs;
            QMetaObject::invokeMethod(dlg, "reject");
        });
        w.runCommand(q9dev::kCmdRun);
        QCOMPARE(dialogs, 1);
        QVERIFY(!w.busy());
        QVERIFY(w.isModified());
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList());
    }

    void runBuildsFirstAndRunTimeErrorsJump()
    {
        const QString dir = q9test::fresh_folder(u"runerror"_qs);
        const QString source = dir + u"/div.c"_qs;
        q9test::write_bytes(source,
                            "#include <q9macro.h>\r\nint zero;\r\nint main()\r\n{\r\n"
                            "    printf(\"before\\n\");\r\n    return 1 / zero;\r\n}\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.setHostWindowRun(false);  // q9run: its output in the pane, its end awaited
        w.openPath(source);
        w.runCommand(q9dev::kCmdRun);
        QVERIFY(!q9test::wait_job(w));  // built, then ran into the division
        QVERIFY(QFile::exists(dir + u"/div.q9p"_qs));
        const QStringList out = q9test::output_lines(w);
        QVERIFY2(out.contains(u"before"_qs), qPrintable(out.join(u'|')));
        // The run's end went to the run-time error's line, marked and shown,
        // the pane's caret on the error; F8 from there finds it again.
        QCOMPARE(w.editor()->caretLine(), 6);
        QCOMPARE(w.editor()->markedLine(), 6);
        QVERIFY(w.output()->caretLineText().startsWith(u"q9run: "_qs));
        w.editor()->moveCursor(QTextCursor::Start);
        w.runCommand(q9dev::kCmdNextMessage);
        QCOMPARE(w.editor()->caretLine(), 6);
    }

    // q9dev started in a UTF-8 locale with English and GNU lines asked for:
    // its tools still speak to the pane in their own form and in CP932, so
    // the messages read right and F8 finds their lines.
    void messagesAndJumpsDoNotDependOnQ9devsLocaleLanguageOrForm()
    {
        const ScopedEnvironment env{{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", ""},
                                    {"Q9_CHARSET", ""}, {"Q9_LANG", "en"}, {"Q9_DIAGNOSTICS", "gnu"}};
        const QString dir = q9test::fresh_folder(u"runlocale"_qs);
        const QString source = dir + u"/div.c"_qs;
        q9test::write_bytes(source, "#include <q9macro.h>\r\nint zero;\r\nint main()\r\n{\r\n"
                                    "    printf(\"before\\n\")\r\n    return 1 / zero;\r\n}\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.setHostWindowRun(false);  // q9run: its output in the pane, its end awaited
        q9dev::ChannelBridge channel;
        QCOMPARE(channel.start(), q9::ToolMsgReceiver::Start::listening);
        q9dev::connect_channel(channel, w);
        w.openPath(source);

        // The compiler's message (the missing semicolon) and its jump.
        w.runCommand(q9dev::kCmdBuild);
        QVERIFY(!q9test::wait_job(w));
        QStringList out = q9test::output_lines(w);
        QVERIFY2(out.filter(u"div.c 6: F"_qs).size() == 1, qPrintable(out.join(u'|')));
        QVERIFY(out.contains(u"ビルドはエラーで終了しました。"_qs));
        w.runCommand(q9dev::kCmdNextMessage);
        QCOMPARE(w.editor()->caretLine(), 6);

        // Fixed, built and run: q9run's run-time error in Japanese, CP932.
        q9test::write_bytes(source, "#include <q9macro.h>\r\nint zero;\r\nint main()\r\n{\r\n"
                                    "    printf(\"before\\n\");\r\n    return 1 / zero;\r\n}\r\n");
        w.openPath(source);
        w.editor()->moveCursor(QTextCursor::Start);
        w.runCommand(q9dev::kCmdRun);
        QVERIFY(!q9test::wait_job(w));
        out = q9test::output_lines(w);
        const QStringList error = out.filter(u"q9run: 実行時エラー "_qs);
        QVERIFY2(error.size() == 1 && error.first().endsWith(u" (6行): 0で除算しました。"_qs),
                 qPrintable(out.join(u'|')));
        QVERIFY2(out.contains(u"before"_qs), qPrintable(out.join(u'|')));
        w.runCommand(q9dev::kCmdNextMessage);
        QCOMPARE(w.editor()->caretLine(), 6);
    }

    // Run output reaches the pane as it is written, not at the program's end:
    // a stand-in q9run prints a line and runs on until it is stopped.
    void runOutputShowsWhileTheProgramRuns()
    {
        const QString dir = q9test::fresh_folder(u"runstream"_qs);
        const QString kit = fake_kit(q9test::fresh_folder(u"runstreamkit"_qs), QString());
        q9test::write_bytes(kit + u"q9run"_qs, "#!/bin/sh\necho \"tick from the stand-in\"\nexec sleep 60\n");
        QFile::setPermissions(kit + u"q9run"_qs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString source = dir + u"/s.c"_qs;
        q9test::write_bytes(source, "int main() { return 0; }\r\n");
        q9test::write_bytes(dir + u"/s.q9p"_qs, "package");  // newer than the source: no build
        q9dev::MainWindow w(kit);
        w.setHostWindowRun(false);  // q9run: its output in the pane, its end awaited
        w.openPath(source);
        w.runCommand(q9dev::kCmdRun);
        QVERIFY(w.busy());
        QTRY_VERIFY_WITH_TIMEOUT(q9test::output_lines(w).contains(u"tick from the stand-in"_qs), 10000);
        QVERIFY(w.busy());  // still running
        w.runCommand(q9dev::kCmdStop);
        QVERIFY(!q9test::wait_job(w, 10000));
        QVERIFY(q9test::output_lines(w).contains(u"実行を停止しました。"_qs));
    }

    // The same with the real q9run and a macro that prints, then loops.
    void aRunningMacrosOutputShowsBeforeItEnds()
    {
        const QString dir = q9test::fresh_folder(u"runloop"_qs);
        const QString source = dir + u"/loop.c"_qs;
        q9test::write_bytes(source, "#include <q9macro.h>\r\nint main()\r\n{\r\n"
                                    "    printf(\"first line\\n\");\r\n    while (1) ;\r\n    return 0;\r\n}\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.setHostWindowRun(false);  // q9run: its output in the pane, its end awaited
        w.openPath(source);
        w.runCommand(q9dev::kCmdRun);  // builds, then runs
        QTRY_VERIFY_WITH_TIMEOUT(q9test::output_lines(w).contains(u"first line"_qs), 20000);
        QVERIFY2(w.busy(), qPrintable(q9test::output_lines(w).join(u'|')));  // the macro runs on
        w.runCommand(q9dev::kCmdStop);
        QVERIFY(!q9test::wait_job(w, 10000));
    }

    void batchBuildBuildsEverySourceOfTheFolder()
    {
        const QString dir = q9test::fresh_folder(u"batch"_qs);
        q9test::write_bytes(dir + u"/a.c"_qs, "int main() { return 0; }\r\n");
        q9test::write_bytes(dir + u"/b.c"_qs, "int main() { return 0 }\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(dir + u"/a.c"_qs);  // the folder becomes the current one
        w.runCommand(q9dev::kCmdBatchBuild);
        QVERIFY(q9test::wait_job(w));
        const QStringList out = q9test::output_lines(w);
        const int a = int(out.indexOf(u"ビルドを開始します。 a.c"_qs));
        const int b = int(out.indexOf(u"ビルドを開始します。 b.c"_qs));
        QVERIFY2(a >= 0 && b > a, qPrintable(out.join(u'|')));
        QCOMPARE(out[a + 1], u"ビルドは正常終了しました。"_qs);
        QCOMPARE(out.last(), u""_qs);
        QCOMPARE(out[out.size() - 2], u"ビルドはエラーで終了しました。"_qs);
        QVERIFY(QFile::exists(dir + u"/a.q9p"_qs));
        QVERIFY(!QFile::exists(dir + u"/b.q9p"_qs));
    }

    void stopEndsTheToolAndCleansUp()
    {
        const QString dir = q9test::fresh_folder(u"stop"_qs);
        const QString kit = fake_kit(q9test::fresh_folder(u"stopkit"_qs), u"q9cc"_qs);
        const QString source = dir + u"/s.c"_qs;
        q9test::write_bytes(source, "int main() { return 0; }\r\n");
        q9dev::MainWindow w(kit);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.openPath(source);
        w.runCommand(q9dev::kCmdBuild);
        QTRY_VERIFY(QFile::exists(dir + u"/q9cc.running"_qs));  // the compiler step runs
        QVERIFY(QFile::exists(dir + u"/s.i$"_qs));
        QVERIFY(w.busy());
        // Input other than Esc is not taken while the tool runs.
        QTest::keyClicks(w.editor(), u"zz"_qs);
        QVERIFY(!w.editor()->toPlainText().contains(u"zz"_qs));
        QTest::keyClick(w.editor(), Qt::Key_Escape);
        QVERIFY(!q9test::wait_job(w, 10000));
        QVERIFY(!w.busy());
        QVERIFY(q9test::output_lines(w).contains(u"ビルドはエラーで終了しました。"_qs));
        QVERIFY(!QFile::exists(dir + u"/s.i$"_qs));  // as after a failed compile
    }
};

}  // namespace

QObject* make_user_path_test() { return new UserPathTest; }

#include "user_path_test.moc"
