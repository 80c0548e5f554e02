// Runs the pane tests headless: HOME and the XDG folders point at a scratch
// folder of the build tree, the offscreen platform stands in for a display.
// One argument picks the test class; without one every class runs.
#include <QApplication>
#include <QDir>
#include <QtTest>
#include <memory>
#include <vector>

QObject* make_designer_pane_test();
QObject* make_thumbnail_pane_test();

int main(int argc, char** argv)
{
    const QString home = QStringLiteral(Q9_TEST_HOME);
    const std::pair<const char*, QString> vars[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_RUNTIME_DIR", home + QStringLiteral("/run")},
    };
    for (const auto& [name, value] : vars) {
        QDir().mkpath(value);
        qputenv(name, value.toUtf8());
    }
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(make_designer_pane_test());
    tests.emplace_back(make_thumbnail_pane_test());
    int failed = 0;
    for (auto& t : tests) {
        if (!only.isEmpty() && only != QString::fromLatin1(t->metaObject()->className()).section(QStringLiteral("::"), -1))
            continue;
        QStringList args{QString::fromLocal8Bit(argv[0])};
        for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        failed += QTest::qExec(t.get(), args);
    }
    return failed == 0 ? 0 : 1;
}
