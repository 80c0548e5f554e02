// q9dev's speed, headless: start to the first paint, an F7 build of a source
// side by side with the same three tools run by a shell script, and opening
// and typing into a 10,000-line source.
// Usage: q9dev_bench <kit folder> <source to build> <runs>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "channel_bridge.h"
#include "command_table.h"
#include "main_window.h"
#include "source_editor.h"

namespace {

QElapsedTimer since_start;

// Waits until the widget has painted once.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void wait_job(q9dev::MainWindow& w)
{
    QEventLoop loop;
    QObject::connect(&w, &q9dev::MainWindow::jobFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

// The three tools as a user would run them by hand, from a shell script.
QString shell_script(const QString& kit, const QString& base)
{
    return QStringLiteral(
               "set -e\n"
               "'%1q9cpp' -B -j '-I%1include' '-o%2.i$' '%2.c'\n"
               "'%1q9cc' '-o%2.o$' '%2.i$'\nrm -f '%2.i$'\n"
               "'%1q9bind' '%2.bmp' '%2.o$' '%2.q9p'\nrm -f '%2.o$'\n")
        .arg(kit, base);
}

QString big_source(int lines)
{
    QString s = u"#include <q9macro.h>\n/* a long macro: \u65e5\u672c\u8a9e */\n"_qs;
    for (int i = 0; s.count(u'\n') < lines; ++i)
        s += QStringLiteral("int f%1(int a)\n{\n    printf(\"value %d\\n\", a + %1);\n"
                            "    return a * 2; // twice\n}\n")
                 .arg(i);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    since_start.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: q9dev_bench <kit folder> <source> <runs>\n");
        return 64;
    }
    const QString kit = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    const QString source = QString::fromLocal8Bit(argv[2]);
    const int runs = std::max(1, atoi(argv[3]));

    // Start to first paint.
    q9dev::MainWindow w(kit);
    q9dev::ChannelBridge channel;
    channel.start();
    q9dev::connect_channel(channel, w);
    FirstPaint paint;
    w.editor()->viewport()->installEventFilter(&paint);
    w.show();
    while (!paint.painted) app.processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("start to first paint: %.1f ms (from main)\n", ms(since_start));

    // F7 against the shell script, taking turns; best of each.
    QTemporaryDir work;
    const QString base = QFileInfo(source).completeBaseName();
    const QString copy = work.path() + u'/' + base + u".c"_qs;
    QFile::copy(source, copy);
    w.openPath(copy);
    QFile::remove(work.path() + u'/' + base + u".bmp"_qs);  // both bind the default thumbnail
    double ide = 1e18, shell = 1e18;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        w.runCommand(q9dev::kCmdBuild);
        wait_job(w);
        ide = std::min(ide, ms(t));
        // By hand there is no q9dev to send to: the tools only print.
        QProcess sh;
        sh.setWorkingDirectory(work.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_qs, work.path() + u"/no-q9dev"_qs);
        sh.setProcessEnvironment(env);
        t.start();
        sh.start(u"sh"_qs, {u"-c"_qs, shell_script(kit, base)});
        sh.waitForFinished(-1);
        shell = std::min(shell, ms(t));
        if (sh.exitCode() != 0) {
            std::fprintf(stderr, "bench/devenv: the shell build failed\n");
            return 1;
        }
    }
    std::printf("F7 build of %s: q9dev %.1f ms, shell script %.1f ms, q9dev adds %+.1f %% "
                "(best of %d)\n",
                qPrintable(QFileInfo(source).fileName()), ide, shell, (ide / shell - 1) * 100, runs);

    // A 10,000-line source: open it, then type into its middle.
    const QString big = work.path() + u"/big.c"_qs;
    QFile f(big);
    f.open(QIODevice::WriteOnly);
    f.write(big_source(10000).toUtf8());  // ASCII but for one comment
    f.close();
    QElapsedTimer t;
    t.start();
    w.openPath(big);
    app.processEvents();
    const double open_ms = ms(t);
    w.editor()->jumpToLine(5000);
    w.editor()->setFocus();
    const QString typed = u"/* typing into the middle */"_qs;
    double worst = 0;
    t.start();
    for (QChar c : typed) {
        QElapsedTimer k;
        k.start();
        QTest::keyClick(w.editor(), c.toLatin1());
        app.processEvents();
        worst = std::max(worst, ms(k));
    }
    std::printf("10,000-line source: open %.1f ms; typing %.2f ms per key (slowest %.2f ms)\n",
                open_ms, ms(t) / double(typed.size()), worst);
    w.editor()->document()->setModified(false);
    return 0;
}
