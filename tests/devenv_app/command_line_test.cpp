// q9dev --help and --version, run as the real program without a display:
// they answer on standard output and exit with 0 before any window is made.
#include <QProcess>
#include <QtTest>

#include "app_test_support.h"

namespace {

struct Ran {
    int status = -1;
    bool crashed = false;
    QByteArray out, err;
};

// The program with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset.
Ran run_without_display(const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    Ran r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("--help") << QStringList{u"--help"_qs} << QByteArray("usage: q9dev [file.c]\n");
        QTest::newRow("--version")
            << QStringList{u"--version"_qs}
            << QByteArray("q9dev: Q9 Macro Development Environment Ver 4.27\nQ9 macro kit 1.0\n");
        // After a Qt option, before any file name.
        QTest::newRow("-reverse --help") << QStringList{u"-reverse"_qs, u"--help"_qs} << QByteArray("usage: q9dev");
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, out);
        const Ran r = run_without_display(q9test::kit_folder() + u"q9dev"_qs, args);
        QVERIFY2(!r.crashed, r.err.constData());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(out), r.out.constData());
        QCOMPARE(r.err, QByteArray());
    }

    // The help names the file argument and the keys, and points to the manual.
    void helpTellsTheCommandLine()
    {
        const Ran r = run_without_display(q9test::kit_folder() + u"q9dev"_qs, {u"--help"_qs});
        for (const char* part : {"--version", "F7", "F5", "q9dev(1)"})
            QVERIFY2(r.out.contains(part), part);
        QVERIFY(r.out.endsWith('\n'));
    }
};

}  // namespace

QObject* make_command_line_test() { return new CommandLineTest; }

#include "command_line_test.moc"
