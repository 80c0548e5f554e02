// Runs the whole-path tests of the designer and thumbnail panes in the q9dev
// window, headless: HOME and the XDG folders point at a scratch folder of the
// build tree, the offscreen platform stands in for a display.
#include <QApplication>
#include <QDir>
#include <QtTest>
#include <memory>

QObject* make_pane_path_test();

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
    std::unique_ptr<QObject> test(make_pane_path_test());
    return QTest::qExec(test.get(), argc, argv);
}
