// Runs q9dev's Qt Test classes headless: each class gets a home of its own,
// so that classes run side by side do not meet on one channel socket (it
// lives under XDG_RUNTIME_DIR) or one settings store.
#include "headless_test_main.h"

#include <QApplication>
#include <QDir>
#include <QtTest>
#include <memory>
#include <utility>
#include <vector>

namespace q9dev_test {

namespace {

void point_home_at(const QString& home)
{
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
}

}  // namespace

int run_headless_tests(int argc, char** argv, const char* home_root,
                       std::initializer_list<TestClassMaker> classes)
{
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    point_home_at(QString::fromUtf8(home_root) + u'/' + (only.isEmpty() ? u"all"_qs : only));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    for (TestClassMaker make : classes) tests.emplace_back(make());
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

}  // namespace q9dev_test
