// The setup's dialogs, headless (offscreen platform), driven with Qt Test.
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "core/install.h"
#include "core/text.h"
#include "gui/dialogs.h"
#include "qt_catalogue.h"
#include "gui/qt_ui.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

namespace fs = std::filesystem;
using namespace q9setup;

// Records the boxes (as UTF-8) and who owns them; answers with the default.
class Recorder : public Ui {
public:
    struct Shown {
        Box box;
        QString text;
        Owner owner;
    };
    QList<Shown> shown;
    // Question boxes get Yes, while every other kind, confirm included, gets OK, so a dialog
    // driven with this recorder is never refused by its own questions. The caption is dropped. The
    // text arrives as CP932 and is converted here, so tests can compare it with UTF-8 literals.
    Answer message(Box box, const std::string& text, const std::string&, Owner owner) override
    {
        shown.append({box, QString::fromStdString(to_utf8(text)), owner});
        return box == Box::question ? Answer::yes : Answer::ok;
    }
};

// An existing file is replaced. The unnamed stream closes at the end of its statement, so the
// content is on file before the mode is set.
void write(const std::string& path, const std::string& text, unsigned mode = 0644)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

QString u8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Qt Test calls initTestCase first and then each other private slot as a test, in the order of
// declaration. The tests share one scratch home, and session() keeps them apart by giving each
// script its own kit folder.
class SetupDialogs : public QObject {
    Q_OBJECT

private:
    // kit_ names only the kit of the latest session() call; a test that adds files to its kit must
    // do so before it asks for another session.
    std::string home_, kit_;
    int round_ = 0;

    // A fresh kit folder with a script (UTF-8 here, stored as CP932).
    Session session(const std::string& script_utf8)
    {
        // The counter rises before use, so the first call makes kit1, the second kit2, and no
        // script meets files left by an earlier one.
        kit_ = home_ + "/kit" + std::to_string(++round_) + "/";
        write(kit_ + "setup", "#!/bin/sh\n", 0755);
        write(kit_ + "setup.INF", to_cp932(script_utf8));
        write(kit_ + "prog", "#!/bin/sh\n", 0755);
        Session s;
        s.places = detect_places();
        Recorder quiet;
        // The Qt Test check macros leave the function with a plain return, which does not compile
        // in one that returns a Session. qFatal ends the whole program instead.
        if (!start_session(s, quiet, kit_ + "setup").ok()) qFatal("script not read");
        return s;
    }

private slots:
    void initTestCase()
    {
        // main() sets HOME before the tests start, so the pointer is not null here.
        home_ = std::getenv("HOME");
    }

    void destination_shows_the_title_folder_and_choice()
    {
        // The argument is built before session() raises the counter, so the number in Folder is
        // one below that of the kit folder: Kit0 beside kit1 when this test runs first.
        Session s = session("[Install]\nTitle=マクロ\nFolder=Kit" + std::to_string(round_) + "\n1=prog\n");
        Recorder ui;
        DestinationDialog d(s, ui);
        d.show();
        QCOMPARE(d.windowTitle(), u8("マクロのｲﾝｽﾄｰﾙ"));
        QCOMPARE(d.findChild<QLabel*>("static1000")->text(), u8("マクロのｲﾝｽﾄｰﾙ先を指定してください"));
        QCOMPARE(d.folder_edit()->text().toStdString(), s.install_folder);
        QCOMPARE(d.folder_edit()->maxLength(), 259);
        QCOMPARE(d.browse_button()->text(), u8("参照(&B)..."));
        // A widget counts as visible only once its window is shown, so this check depends on
        // d.show() above.
        QVERIFY(d.desktop_box()->isVisible());
        QVERIFY(!d.desktop_box()->isChecked());

        // A wrong folder keeps the dialog open, with the box owned by it.
        d.folder_edit()->setText("APP");
        QTest::mouseClick(d.ok_button(), Qt::LeftButton);
        QVERIFY(d.isVisible());
        // A failed QCOMPARE leaves the test, so shown[0] is read only when there is exactly one
        // box.
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].text, u8("「C:\\APP」のように、ﾄﾞﾗｲﾌﾞ名も含めた正しいﾊﾟｽ名を指定してください。"));
        QCOMPARE(ui.shown[0].owner, Owner::dialog);

        // A good one closes it with the choices taken.
        d.folder_edit()->setText(QString::fromStdString(home_ + "/dest/Kit"));
        d.desktop_box()->setChecked(true);
        QTest::mouseClick(d.ok_button(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The dialog works on the caller's session: the accepted folder is written back to s, with
        // a closing slash added to the typed text.
        QCOMPARE(s.install_folder, home_ + "/dest/Kit/");
        QVERIFY(s.desktop);
        QVERIFY(s.start_menu);
    }

    void desktop_choice_is_hidden_for_tsr_and_nodesktop()
    {
        for (const char* flag : {"TSR=1", "NoDesktop=1"}) {
            Session s = session(std::string("[Install]\nTitle=T\nFolder=F\n") + flag + "\n1=prog\n");
            Recorder ui;
            DestinationDialog d(s, ui);
            // Without show() the box would be invisible for any script and the next check would
            // prove nothing.
            d.show();
            QVERIFY2(!d.desktop_box()->isVisible(), flag);
            d.desktop_box()->setChecked(true);  // hidden, so it does not count
            d.folder_edit()->setText(QString::fromStdString(home_ + "/hidden"));
            QTest::mouseClick(d.ok_button(), Qt::LeftButton);
            QVERIFY2(!s.desktop, flag);
        }
    }

    void browse_starts_at_the_folder_and_takes_the_choice()
    {
        Session s = session("[Install]\nTitle=T\nFolder=F\n1=prog\n");
        Recorder ui;
        DestinationDialog d(s, ui);
        QString asked;
        // The replaced callback stands in for the folder browser, which would otherwise wait for a
        // user. It also records the start folder, which arrives without the closing slash of the
        // edit field.
        d.pick_folder = [&](QWidget*, const QString& start) {
            asked = start;
            return QString("/chosen/folder");
        };
        d.folder_edit()->setText("/some/where/");
        QTest::mouseClick(d.browse_button(), Qt::LeftButton);
        QCOMPARE(asked, QString("/some/where"));
        QCOMPARE(d.folder_edit()->text(), QString("/chosen/folder"));
        // An empty string means the browser was cancelled, and the field then keeps the earlier
        // choice.
        d.pick_folder = [](QWidget*, const QString&) { return QString(); };  // cancelled
        QTest::mouseClick(d.browse_button(), Qt::LeftButton);
        QCOMPARE(d.folder_edit()->text(), QString("/chosen/folder"));
    }

    void copy_dialog_runs_every_step_one_per_turn()
    {
        Session s = session("[Install]\nTitle=T\nFolder=F\n1=prog\n2=a\n3=b\n");
        write(kit_ + "a", "a");
        write(kit_ + "b", "b");
        s.install_folder = home_ + "/copied/";
        Recorder ui;
        CopyDialog d(s, ui);
        QCOMPARE(d.findChild<QLabel*>("static1008")->text(), u8("ファイルをコピーしています..."));
        // With three listed files n is 3, so the steps run from 0 to 6: the bar ends at the last
        // index, 6, while steps_done() counts 7.
        QCOMPARE(d.progress()->maximum(), 6);  // steps 0 ... n+3
        // Count the steps seen at each repaint-able turn of the event loop.
        QList<int> seen;
        // A timer with interval 0 fires whenever the event loop gets a turn. Were all steps run in
        // a single turn, no sample could catch a value in between such as 3.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { seen.append(d.steps_done()); });
        watch.start(0);
        d.exec();
        watch.stop();
        QCOMPARE(d.steps_done(), 7);
        QCOMPARE(d.progress()->value(), 6);
        QVERIFY(seen.contains(3));  // the loop ran between the steps
        QVERIFY(fs::exists(home_ + "/copied/b"));
        // The script is copied along although it lists only prog, a and b; the uninstall run reads
        // it from the install folder.
        QVERIFY(fs::exists(home_ + "/copied/setup.INF"));
        QVERIFY(ui.shown.isEmpty());
    }

    void uninstall_dialog_enables_close_after_the_removal()
    {
        Session s = session("[Install]\nTitle=T\nFolder=F\n1=prog\n");
        Recorder ui;
        s.install_folder = home_ + "/removed/";
        // Installs for real without a dialog, one step after the other from 0. The results are not
        // looked at here; the check for prog below shows whether the steps worked.
        for (int step = 0; step < copy_step_count(s); ++step) run_copy_step(s, ui, step);
        QVERIFY(fs::exists(home_ + "/removed/prog"));
        Session run;
        run.places = s.places;
        // The second session starts from the installed setup, as an uninstall run does, and so
        // reads the copied script rather than the one in the kit.
        QCOMPARE(start_session(run, ui, home_ + "/removed/setup").outcome, Outcome::ok);
        run.install_folder = run.setup_dir;

        UninstallDialog d(run, ui);
        d.show();
        QCOMPARE(d.windowTitle(), u8("Tの削除"));
        QCOMPARE(d.status()->text(), u8("削除しています..."));
        // The removal may start only from the event loop, not inside show(), or the button could
        // not be seen disabled here.
        QVERIFY(!d.close_button()->isEnabled());
        d.reject();  // Esc does nothing while removing
        QVERIFY(d.isVisible());
        // Keeps the event loop turning, which lets the removal run, until finished() is true or
        // five seconds have passed.
        QTRY_VERIFY_WITH_TIMEOUT(d.finished(), 5000);
        QCOMPARE(d.status()->text(), u8("Tのｱﾝｲﾝｽﾄｰﾙは正常に終了しました。"));
        QVERIFY(d.close_button()->isEnabled());
        QVERIFY(!fs::exists(home_ + "/removed"));
        QTest::mouseClick(d.close_button(), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    }

    // Qt's own buttons and the folder browser speak Japanese like the rest.
    void qt_standard_texts_are_japanese()
    {
        QTranslator* japanese = q9::install_qt_japanese(*QCoreApplication::instance());
        QVERIFY(japanese);
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QFileDialog files(nullptr, QString(), QString::fromStdString(home_));
        // The labels looked up below by object name exist only in Qt's own file dialog, not in a
        // desktop's native one. Directory mode is what makes the name label read as a directory.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setFileMode(QFileDialog::Directory);
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), u8("はい(&Y)"));
        QCOMPARE(box.button(QDialogButtonBox::No)->text(), u8("いいえ(&N)"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), u8("キャンセル"));
        QCOMPARE(files.findChild<QLabel*>("lookInLabel")->text(), u8("アドレス:"));
        QCOMPARE(files.findChild<QLabel*>("fileNameLabel")->text(), u8("ディレクトリ:"));
        // Taken away again, so the other tests see the boxes as they set them.
        QCoreApplication::removeTranslator(japanese);
        delete japanese;
    }

    void message_boxes_have_their_icon_caption_and_buttons()
    {
        struct Case {
            Box box;
            const char* caption;      // CP932 in the call, "" = the default
            QMessageBox::Icon icon;
            QString shown_caption;
            QStringList buttons;
            Answer answer;            // pressing the first button
        } cases[] = {
            {Box::error, "", QMessageBox::Critical, u8("エラー"), {"OK"}, Answer::ok},
            {Box::information, "Kit", QMessageBox::Information, "Kit", {"OK"}, Answer::ok},
            {Box::question, "Kit", QMessageBox::Question, "Kit", {u8("はい(&Y)"), u8("いいえ(&N)")}, Answer::yes},
            {Box::confirm, "Kit", QMessageBox::Information, "Kit", {"OK", u8("キャンセル")}, Answer::ok},
        };
        QWidget owner;
        owner.show();
        QtUi ui;
        ui.set_dialog(&owner);
        for (const Case& c : cases) {
            // No case expects NoIcon, so a box that was never inspected cannot pass the comparison
            // below.
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QString caption, text;
            QStringList buttons;
            QWidget* parent = nullptr;
            // message() blocks in its own event loop, so the inspection is queued beforehand and
            // runs while the box is open. The captured locals outlive it because message() returns
            // only after the click.
            QTimer::singleShot(0, [&] {
                auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!mb) return;
                icon = mb->icon();
                caption = mb->windowTitle();
                text = mb->text();
                parent = mb->parentWidget();
                for (QAbstractButton* b : mb->buttons()) buttons.append(b->text());
                // Clicking closes the box, so everything is read from it first.
                for (QAbstractButton* b : mb->buttons())
                    if (b->text() == c.buttons.first()) b->click();
            });
            Answer a = ui.message(c.box, to_cp932("ﾃｷｽﾄ"), c.caption, Owner::dialog);
            QCOMPARE(icon, c.icon);
            QCOMPARE(caption, c.shown_caption);
            QCOMPARE(text, u8("ﾃｷｽﾄ"));
            QCOMPARE(parent, &owner);
            // The order of buttons in a box follows the platform's layout, so both lists are
            // sorted and only their content is compared.
            buttons.sort();
            QStringList want = c.buttons;
            want.sort();
            QCOMPARE(buttons, want);
            QCOMPARE(a, c.answer);
        }
    }
};

int main(int argc, char** argv)
{
    // A scratch home, so no test touches the real one; no display needed.
    const std::string home = Q9_TEST_HOME;
    // The whole folder is deleted at each start, so Q9_TEST_HOME must name one that holds nothing
    // else.
    fs::remove_all(home);
    for (const char* sub : {"", "/.config", "/.local/share", "/tmp"}) fs::create_directories(home + sub);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("TMPDIR", (home + "/tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/tmp").c_str(), 1);
    // A runtime folder has to be accessible to its owner only, and Qt complains about one with
    // wider permissions.
    fs::permissions(home + "/tmp", fs::perms::owner_all, fs::perm_options::replace);
    // Qt picks its platform plugin while QApplication is constructed, so this must come before it,
    // as must the folders above.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetupDialogs tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "gui_test.moc"
