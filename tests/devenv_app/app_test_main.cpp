// Runs the window tests headless: HOME and the XDG folders point at a scratch
// folder of the build tree (the channel socket lives under XDG_RUNTIME_DIR),
// the offscreen platform stands in for a display. One argument picks the
// test class; without one every class runs.
#include <QApplication>
#include <QDir>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <vector>

QObject* make_parse_test();
QObject* make_window_test();
QObject* make_document_test();
QObject* make_user_path_test();

int main(int argc, char** argv)
{
    // Each class a home of its own, so that classes run side by side do not
    // meet on one channel socket or one settings store.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString home = QStringLiteral(Q9_TEST_HOME) + u'/' + (only.isEmpty() ? u"all"_qs : only);
    const std::pair<const char*, QString> vars[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + u"/.config"_qs},
        {"XDG_DATA_HOME", home + u"/.local/share"_qs},
        {"XDG_CACHE_HOME", home + u"/.cache"_qs},
        {"XDG_RUNTIME_DIR", home + u"/run"_qs},
    };
    for (const auto& [name, value] : vars) {
        QDir().mkpath(value);
        qputenv(name, value.toUtf8());
    }
    QFile::setPermissions(home + u"/run"_qs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(make_parse_test());
    tests.emplace_back(make_window_test());
    tests.emplace_back(make_document_test());
    tests.emplace_back(make_user_path_test());
    int failed = 0;
    for (auto& t : tests) {
        if (!only.isEmpty() && only != QString::fromLatin1(t->metaObject()->className()).section(u"::"_qs, -1))
            continue;
        QStringList args{QString::fromLocal8Bit(argv[0])};
        for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        failed += QTest::qExec(t.get(), args);
    }
    return failed == 0 ? 0 : 1;
}
