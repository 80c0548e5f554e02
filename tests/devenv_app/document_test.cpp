// The document in the window: bytes kept through open and save, the reload
// on an outside change, failed saves, Save As over an existing file, and the
// hand-over from a second q9dev.
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "app_test_support.h"
#include "channel_bridge.h"
#include "file_names.h"
#include "command_table.h"
#include "main_window.h"
#include "file_places.h"
#include "settings.h"
#include "source_editor.h"
#include "status_line.h"
#include "text_file.h"
#include "thumbnail.h"

namespace {

using namespace std::chrono_literals;

// Rewrites a file so that its time stamp surely differs from the old one.
void change_on_disk(const QString& path, const QByteArray& bytes)
{
    const int64_t before = q9::last_write_time(path.toStdString());
    do {
        q9test::write_bytes(path, bytes);
        if (q9::last_write_time(path.toStdString()) == before) std::this_thread::sleep_for(5ms);
    } while (q9::last_write_time(path.toStdString()) == before);
}

// Writes a file whose name may not be UTF-8 (QFile would encode it as UTF-8).
void write_raw(const QByteArray& path, const QByteArray& bytes)
{
    std::FILE* f = std::fopen(path.constData(), "wb");
    QVERIFY(f);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fclose(f);
}

QByteArray read_raw(const QByteArray& path)
{
    QByteArray out;
    if (std::FILE* f = std::fopen(path.constData(), "rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, qsizetype(n));
        std::fclose(f);
    }
    return out;
}

// Starts q9dev with arguments given as bytes (QProcess would pass them as UTF-8)
// and waits for it while the event loop runs; its exit status, or -1.
int run_q9dev_with(const QByteArray& arg, int timeout_ms)
{
    const QByteArray program = QFile::encodeName(q9test::kit_folder() + u"q9dev"_qs);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(arg.constData()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return -1;
    QElapsedTimer t;
    t.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (t.elapsed() > timeout_ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        QTest::qWait(20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { q9test::reset_settings(); }

    void openAndSaveKeepEveryByte()
    {
        const QString dir = q9test::fresh_folder(u"bytes"_qs);
        const QString path = dir + u"/a.c"_qs;
        // CP932 text, a byte that decodes to nothing, LF-only and a last line without end.
        const QByteArray original("/* \x93\xFA\x96\x7B \x80 */\nint x;\r\nint y;");
        q9test::write_bytes(path, original);
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(path);
        QCOMPARE(w.windowTitle(), u"a.c - Q9dev"_qs);
        QVERIFY(w.editor()->toPlainText().startsWith(u"/* 日本 "_qs));
        w.markModified();
        w.runCommand(q9dev::kCmdSave);
        QCOMPARE(q9test::read_bytes(path), QByteArray("/* \x93\xFA\x96\x7B \x80 */\r\nint x;\r\nint y;\r\n"));
        QVERIFY(!w.isModified());
        QVERIFY(QFile::exists(dir + u"/a.bmp"_qs));  // the thumbnail is saved beside it
    }

    void aCrInsideALineStaysInIt()
    {
        const QString path = q9test::fresh_folder(u"innercr"_qs) + u"/cr.c"_qs;
        q9test::write_bytes(path, "a\rb\r\nc\r\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(path);
        // Two lines: the CR inside the first, and the CR before the CR LF of the second.
        QCOMPARE(w.editor()->blockCount(), 3);  // the last, empty block follows the last LF
        QTextCursor end = w.editor()->textCursor();
        end.movePosition(QTextCursor::End);
        w.editor()->setTextCursor(end);
        w.editor()->insertPlainText(u"int x;\n"_qs);
        w.runCommand(q9dev::kCmdSave);
        QCOMPARE(q9test::read_bytes(path), QByteArray("a\rb\r\nc\r\r\nint x;\r\n"));
    }

    void newStartsFromTheTemplate()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        w.runCommand(q9dev::kCmdNew);
        QVERIFY(w.editor()->toPlainText().contains(u"on_initdlg"_qs));
        QCOMPARE(w.windowTitle(), u"無題.c - Q9dev"_qs);
        QVERIFY(!w.isModified());
    }

    void reloadAfterAnOutsideChange()
    {
        const QString path = q9test::fresh_folder(u"reload"_qs) + u"/r.c"_qs;
        q9test::write_bytes(path, "int a;\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(path);
        // No local changes: reloaded without a question.
        change_on_disk(path, "int b;\r\n");
        w.checkOutsideChanges();
        QCOMPARE(w.editor()->toPlainText(), u"int b;\n"_qs);
        QCOMPARE(w.statusLine()->transientText(), u"ｿｰｽﾌｧｲﾙを再読み込みしました。"_qs);
        // Local changes: one question; No keeps the text and asks no more.
        w.editor()->insertPlainText(u"mine "_qs);
        change_on_disk(path, "int c;\r\n");
        QString caption;
        q9test::on_next_modal([&](QWidget* box) {
            caption = box->windowTitle();
            q9test::answer_message_box(box, false);
        });
        w.checkOutsideChanges();
        QCOMPARE(caption, u"更新"_qs);
        QCOMPARE(w.editor()->toPlainText(), u"mine int b;\n"_qs);
        w.checkOutsideChanges();  // no modal: would hang the test if one opened
        QVERIFY(w.isModified());
    }

    void aFailedSaveSaysSoAndStaysModified()
    {
        const QString dir = q9test::fresh_folder(u"failsave"_qs);
        const QString path = dir + u"/f.c"_qs;
        q9test::write_bytes(path, "int a;\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(path);
        w.editor()->insertPlainText(u"x"_qs);
        // The file's name is taken by a folder now: the rename must fail.
        QFile::remove(path);
        QDir(dir).mkdir(u"f.c"_qs);
        QString text;
        q9test::on_next_modal([&](QWidget* box) {
            text = qobject_cast<QMessageBox*>(box)->text();
            q9test::answer_message_box(box, true);
        });
        w.runCommand(q9dev::kCmdSave);
        QVERIFY2(text.contains(u"f.c"_qs), qPrintable(text));
        QVERIFY(w.isModified());
        // Save keeps the drawing even when the text could not be written.
        QVERIFY(QFile::exists(dir + u"/f.bmp"_qs));
        QCOMPARE(w.windowTitle(), u"f.c* - Q9dev"_qs);
    }

    void saveAsAsksBeforeReplacing()
    {
        const QString dir = q9test::fresh_folder(u"saveas"_qs);
        const QString existing = dir + u"/old.c"_qs;
        q9test::write_bytes(existing, "keep me\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.editor()->insertPlainText(u"new text"_qs);
        bool asked = false;
        q9test::on_next_modal([&](QWidget* dlg) {
            q9test::on_next_modal([&](QWidget* box) {
                asked = qobject_cast<QMessageBox*>(box) != nullptr;
                q9test::answer_message_box(box, false);
                // Declined: the dialog stays open; cancel it.
                QTimer::singleShot(50, [] {
                    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                        d->reject();
                });
            });
            q9test::accept_file_dialog(dlg, existing);
        });
        w.runCommand(q9dev::kCmdSaveAs);
        QVERIFY(asked);
        QCOMPARE(q9test::read_bytes(existing), QByteArray("keep me\r\n"));
        QVERIFY(w.isModified());
    }

    void onlyTheFirstDroppedFileOpens()
    {
        const QString dir = q9test::fresh_folder(u"drop"_qs);
        for (const char* n : {"d1.c", "d2.c", "d3.c"})
            q9test::write_bytes(dir + u'/' + QString::fromLatin1(n), QByteArray("int ") + n[1] + ";\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        QVERIFY(w.openDroppedFiles({QUrl::fromLocalFile(dir + u"/d1.c"_qs),
                                    QUrl::fromLocalFile(dir + u"/d2.c"_qs),
                                    QUrl::fromLocalFile(dir + u"/d3.c"_qs)}));
        QTRY_COMPARE(w.currentPath(), dir + u"/d1.c"_qs);
        QCOMPARE(QDir::currentPath(), dir);
        Q_EMIT w.popupMenu(0)->aboutToShow();
        QCOMPARE(w.popupMenu(0)->actions()[5]->text().right(4), u"d1.c"_qs);
        QCOMPARE(w.popupMenu(0)->actions()[6]->text(), u""_qs);  // the separator: one entry
    }

    void aSecondStartHandsItsFileOver()
    {
        const QString path = q9test::fresh_folder(u"handover"_qs) + u"/h.c"_qs;
        q9test::write_bytes(path, "int handed_over;\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        q9dev::ChannelBridge channel;
        QCOMPARE(channel.start(), q9::ToolMsgReceiver::Start::listening);
        q9dev::connect_channel(channel, w);
        QProcess second;
        second.start(q9test::kit_folder() + u"q9dev"_qs, {path});
        QVERIFY(second.waitForStarted());
        // The second q9dev waits for our acknowledgement, so keep the loop running.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(w.currentPath(), path);
        QCOMPARE(w.editor()->toPlainText(), u"int handed_over;\n"_qs);
    }

    void aRejectedBitmapIsReplacedOnlyAfterAQuestion()
    {
        const QString dir = q9test::fresh_folder(u"rejectedbmp"_qs);
        const QString source = dir + u"/x.c"_qs, bitmap = dir + u"/x.bmp"_qs;
        q9test::write_bytes(source, "int x;\r\n");
        // The user's 8-bit picture: it breaks the thumbnail rules.
        std::vector<unsigned char> bmp = q9::thumbnail_file_bytes(q9::ThumbnailPixels{}, q9::kDefaultPenPalette);
        bmp[28] = 8;
        bmp.insert(bmp.end(), 2048 + 4 * 240, 0x5A);
        const QByteArray users(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size()));
        q9test::write_bytes(bitmap, users);
        q9dev::MainWindow w(q9test::kit_folder());
        q9test::on_next_modal([](QWidget* box) { q9test::answer_message_box(box, true); });  // the rule's message
        w.openPath(source);
        QCOMPARE(w.currentPath(), source);

        // No keeps the picture; the text is saved.
        w.editor()->insertPlainText(u"int y;\n"_qs);
        QString caption, text;
        q9test::on_next_modal([&](QWidget* box) {
            caption = box->windowTitle();
            text = qobject_cast<QMessageBox*>(box)->text();
            q9test::answer_message_box(box, false);
        });
        w.runCommand(q9dev::kCmdSave);
        QCOMPARE(caption, u"ﾋﾞｯﾄﾏｯﾌﾟ"_qs);
        QVERIFY2(text.contains(bitmap), qPrintable(text));
        QCOMPARE(q9test::read_bytes(bitmap), users);
        QCOMPARE(q9test::read_bytes(source), QByteArray("int y;\r\nint x;\r\n"));
        QVERIFY(!w.isModified());

        // Yes replaces it with the thumbnail shown, and asks no more.
        w.editor()->insertPlainText(u"int z;\n"_qs);
        q9test::on_next_modal([](QWidget* box) { q9test::answer_message_box(box, true); });
        w.runCommand(q9dev::kCmdSave);
        QCOMPARE(q9test::read_bytes(bitmap).size(), 2166);
        w.editor()->insertPlainText(u"int w;\n"_qs);
        w.runCommand(q9dev::kCmdSave);  // no question: would hang here if one opened
        QVERIFY(!w.isModified());
    }

    // With the UTF-8 setting a UTF-8 source opens with its characters, is
    // saved as UTF-8 with CR LF, and F7 hands it to q9cpp as UTF-8: the
    // package holds the string in CP932 and the run prints it.
    void utf8SourcesOpenSaveAndBuildAsUtf8()
    {
        QVERIFY(q9dev::write_source_utf8(true));
        const QString dir = q9test::fresh_folder(u"utf8"_qs);
        const QString path = dir + u"/u.c"_qs;
        q9test::write_bytes(path, u"#include <q9macro.h>\r\nint main()\r\n{\r\n"
                                  "    printf(\"日本語 ①\\n\");\r\n    return 0;\r\n}\r\n"_qs.toUtf8());
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(path);
        QCOMPARE(w.currentPath(), path);
        QVERIFY2(w.editor()->toPlainText().contains(u"printf(\"日本語 ①\\n\");\n"_qs),
                 qPrintable(w.editor()->toPlainText()));
        w.editor()->moveCursor(QTextCursor::End);
        w.editor()->insertPlainText(u"// 終わり"_qs);
        w.runCommand(q9dev::kCmdBuild);  // saves first
        QVERIFY(q9test::wait_job(w));
        QCOMPARE(q9test::read_bytes(path),
                 u"#include <q9macro.h>\r\nint main()\r\n{\r\n    printf(\"日本語 ①\\n\");\r\n"
                 "    return 0;\r\n}\r\n// 終わり\r\n"_qs.toUtf8());
        QVERIFY2(q9test::output_lines(w).contains(u"ビルドは正常終了しました。"_qs),
                 qPrintable(q9test::output_lines(w).join(u'|')));
        QVERIFY(q9test::read_bytes(dir + u"/u.q9p"_qs).contains("\x93\xfa\x96\x7b\x8c\xea \x87\x40"));
        w.setHostWindowRun(false);  // q9run: its output in the pane
        w.runCommand(q9dev::kCmdRun);
        QVERIFY(q9test::wait_job(w));
        QVERIFY2(q9test::output_lines(w).contains(u"日本語 ①"_qs), qPrintable(q9test::output_lines(w).join(u'|')));
    }

    // Read as UTF-8, a source that is not, or holds a character CP932
    // cannot write, is refused with a message naming its line.
    void aUtf8SourceCp932CannotHoldIsRefusedAtItsLine()
    {
        QVERIFY(q9dev::write_source_utf8(true));
        const QString dir = q9test::fresh_folder(u"utf8bad"_qs);
        const QString good = dir + u"/good.c"_qs, bad = dir + u"/bad.c"_qs;
        q9test::write_bytes(good, "int good;\r\n");
        q9test::write_bytes(bad, "int a;\r\n// \xf0\x9f\x98\x80\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(good);
        QString shown;
        q9test::on_next_modal([&](QWidget* box) {
            shown = qobject_cast<QMessageBox*>(box)->text();
            q9test::answer_message_box(box, true);
        });
        w.openPath(bad);
        QVERIFY2(shown.startsWith(u"ﾌｧｲﾙ '"_qs + bad + u"'の 2 行目は UTF-8 でないか"_qs), qPrintable(shown));
        QCOMPARE(w.currentPath(), good);
        QCOMPARE(w.editor()->toPlainText(), u"int good;\n"_qs);
        QCOMPARE(q9test::read_bytes(bad), QByteArray("int a;\r\n// \xf0\x9f\x98\x80\r\n"));
    }

    void aSourcePastALimitIsRefusedWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray item("q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON1, 100, \"OK\", 40);\r\n");
        const auto bytes = qsizetype(q9dev::kMaxSourceBytes);
        QTest::newRow("bytes at the limit") << QByteArray(bytes - 2, 'x') + "\r\n" << QString();
        QTest::newRow("one byte more") << QByteArray(bytes - 1, 'x') + "\r\n"
                                       << u"を超えるため開けません。"_qs.prepend(QString::number(bytes) + u" ﾊﾞｲﾄ"_qs);
        QTest::newRow("lines at the limit") << QByteArray(qsizetype(q9dev::kMaxSourceLines), '\n') << QString();
        QTest::newRow("a line more") << QByteArray(qsizetype(q9dev::kMaxSourceLines) + 1, '\n')
                                     << QString::number(q9dev::kMaxSourceLines) + u" 行を超えるため開けません。"_qs;
        QTest::newRow("item lines at the limit") << item.repeated(qsizetype(q9dev::kMaxItemLines)) << QString();
        QTest::newRow("an item line more")
            << item.repeated(qsizetype(q9dev::kMaxItemLines) + 1)
            << u"q9CreateItem の行が "_qs + QString::number(q9dev::kMaxItemLines) + u" 行を超えるため開けません。"_qs;
    }

    void aSourcePastALimitIsRefusedWithAMessage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString dir = q9test::fresh_folder(u"limits"_qs);
        const QString small = dir + u"/small.c"_qs, big = dir + u"/big.c"_qs;
        q9test::write_bytes(small, "int small;\r\n");
        q9test::write_bytes(big, bytes);
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(small);
        QString shown;
        q9test::on_next_modal([&](QWidget* box) {
            shown = qobject_cast<QMessageBox*>(box)->text();
            q9test::answer_message_box(box, true);
        }, message.isEmpty() ? 500 : 10000);
        QElapsedTimer t;
        t.start();
        w.openPath(big);
        const qint64 ms = t.elapsed();
        if (message.isEmpty()) {
            QCOMPARE(w.currentPath(), big);
            QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
            QTest::qWait(600);  // the item table's limit message may come, and is answered
            return;
        }
        // Refused at once, with the message; the open document stays.
        QVERIFY2(shown.startsWith(u"ﾌｧｲﾙ '"_qs + big + u"'は "_qs), qPrintable(shown));
        QVERIFY2(shown.endsWith(message), qPrintable(shown));
        QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
        QCOMPARE(w.currentPath(), small);
        QCOMPARE(w.editor()->toPlainText(), u"int small;\n"_qs);
    }

    // Names from the host's disks are CP932 bytes, not UTF-8.
    void fileNamesThatAreNotUtf8KeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CP932 ソ") << QByteArray("\x83\x5c") << u"ソ.c"_qs;
        QTest::newRow("a lone 0xFF") << QByteArray("a\xff" "b") << QString();
    }

    void fileNamesThatAreNotUtf8KeepTheirBytes()
    {
        QFETCH(QByteArray, base);
        QFETCH(QString, shown);
        // Qt's own removal leaves such names behind: the folder is emptied here.
        const QByteArray dir = QFile::encodeName(q9test::fresh_folder(u"rawnames-"_qs + QString::fromLatin1(base.toHex())));
        for (const auto& e : std::filesystem::directory_iterator(dir.toStdString())) std::filesystem::remove_all(e);
        const QByteArray source = dir + '/' + base + ".c";
        write_raw(source, "int main()\r\n{\r\n    return 0;\r\n}\r\n");
        const QString path = q9dev::decode_file_name(source);
        q9dev::MainWindow w(q9test::kit_folder());
        q9dev::ChannelBridge channel;
        QCOMPARE(channel.start(), q9::ToolMsgReceiver::Start::listening);
        q9dev::connect_channel(channel, w);

        // Handed over by a second q9dev started with the name's bytes.
        QCOMPARE(run_q9dev_with(source, 20000), 0);
        QTRY_COMPARE(w.currentPath(), path);
        QCOMPARE(q9dev::file_name_bytes(w.currentPath()), source.toStdString());
        QCOMPARE(w.editor()->toPlainText(), u"int main()\n{\n    return 0;\n}\n"_qs);
        if (!shown.isEmpty()) QCOMPARE(w.windowTitle(), shown + u" - Q9dev"_qs);

        // Edited and saved under the same bytes, and nothing under another name.
        w.editor()->insertPlainText(u"/* edited */\n"_qs);
        w.runCommand(q9dev::kCmdSave);
        QVERIFY(!w.isModified());
        QCOMPARE(read_raw(source), QByteArray("/* edited */\r\nint main()\r\n{\r\n    return 0;\r\n}\r\n"));
        QCOMPARE(read_raw(dir + '/' + base + ".bmp").size(), 2166);  // its thumbnail beside it

        // The build's tools are given the bytes: the package has the source's name.
        w.runCommand(q9dev::kCmdBuild);
        QVERIFY(q9test::wait_job(w));
        QVERIFY2(q9test::output_lines(w).contains(u"ビルドは正常終了しました。"_qs),
                 qPrintable(q9test::output_lines(w).join(u'|')));
        QVERIFY(q9::last_write_time((dir + '/' + base + ".q9p").toStdString()) != 0);
        // .c, .bmp, .q9p and nothing else (Qt's own listing leaves such names out).
        const std::filesystem::path folder(dir.toStdString());
        QCOMPARE(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);

        // Opened again from the recent-file list.
        w.runCommand(q9dev::kCmdNew);
        QVERIFY(w.currentPath() != path);
        Q_EMIT w.popupMenu(0)->aboutToShow();
        w.runCommand(q9dev::kCmdRecentFirst);
        QCOMPARE(w.currentPath(), path);
        QVERIFY(w.editor()->toPlainText().startsWith(u"/* edited */"_qs));
        std::filesystem::remove_all(dir.toStdString());
    }

    void aSecondStartDoesNotWaitForAnOpenQuestion()
    {
        const QString dir = q9test::fresh_folder(u"handoverbusy"_qs);
        const QString first = dir + u"/first.c"_qs, other = dir + u"/other.c"_qs,
                      handed = dir + u"/handed.c"_qs;
        q9test::write_bytes(first, "int first;\r\n");
        q9test::write_bytes(other, "int other;\r\n");
        q9test::write_bytes(handed, "int handed;\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        q9dev::ChannelBridge channel;
        QCOMPARE(channel.start(), q9::ToolMsgReceiver::Start::listening);
        q9dev::connect_channel(channel, w);
        w.openPath(first);
        w.editor()->insertPlainText(u"x"_qs);
        // While the save prompt of the next open is up, a second q9dev hands a file over.
        QProcess second;
        bool exited_while_asking = false;
        q9test::on_next_modal([&](QWidget* box) {
            // Should a second question open on top of this one, answer it later.
            QTimer::singleShot(6000, [box] {
                QWidget* m = QApplication::activeModalWidget();
                if (m && m != box) q9test::answer_message_box(m, false);
            });
            second.start(q9test::kit_folder() + u"q9dev"_qs, {handed});
            QElapsedTimer t;
            t.start();
            while (second.state() != QProcess::NotRunning && t.elapsed() < 4000) QTest::qWait(20);
            exited_while_asking = second.state() == QProcess::NotRunning &&
                                  QApplication::activeModalWidget() == box;
            q9test::answer_message_box(box, false);
        });
        w.openPath(other);
        QVERIFY(exited_while_asking);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The question answered, the handed file opens.
        QTRY_COMPARE(w.currentPath(), handed);
        QCOMPARE(w.editor()->toPlainText(), u"int handed;\n"_qs);
    }
};

}  // namespace

QObject* make_document_test() { return new DocumentTest; }

#include "document_test.moc"
