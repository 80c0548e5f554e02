// The window's parts on their own, without a main window: the menus say
// which command they are, the workspace routes to the current pane, the
// document commands ask and select through the calls they are given.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include "app_test_support.h"
#include "command_table.h"
#include "document_commands.h"
#include "document_session.h"
#include "kit_names.h"
#include "menu_builder.h"
#include "output_pane.h"
#include "settings.h"
#include "source_editor.h"
#include "status_line.h"
#include "tool_bar.h"
#include "workspace.h"
#include "workspace_pane.h"

namespace {

// A pane that counts what the workspace sends it.
class CountingPane : public QWidget, public q9dev::WorkspacePane {
public:
    QList<int> keys;
    int undos = 0;
    int activations = 0;
    int reloads = 0;
    void undo() override { ++undos; }
    void windowActivated() override { ++activations; }
    void sourceReloaded() override { ++reloads; }

protected:
    // The event is not passed on to QWidget, so a key ends here as one entry in keys. That is how
    // a Delete sent by the workspace can be seen.
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

// Each slot builds just the parts it needs around a local widget. Parts made with new and given
// that widget as parent are deleted with it.
class PartsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before every test function, so recent files or a UTF-8 choice stored by
    // one test do not reach the next.
    void init() { q9test::reset_settings(); }

    void menuItemsAndKeysNameTheirCommands()
    {
        // Declared first so that it is destroyed last: the menu bar and tool bar it owns are still
        // alive when menus goes.
        QWidget window;
        auto* bar = new QMenuBar(&window);
        auto* toolbar = new q9dev::ToolBar(&window);
        q9dev::MenuBuilder menus(bar, &window, toolbar, nullptr);
        // The spy must exist before the first trigger, since it records only signals emitted after
        // it is attached.
        QSignalSpy spy(&menus, &q9dev::MenuBuilder::commandTriggered);
        QVERIFY(!menus.action(q9dev::kCmdStop)->isEnabled());
        // A key without a menu item works in the window it was put on.
        QVERIFY(window.actions().contains(menus.action(q9dev::kCmdBuildWithListing)));
        menus.action(q9dev::kCmdSave)->trigger();
        menus.action(q9dev::kCmdBuildWithListing)->trigger();
        menus.action(q9dev::kCmdExit)->trigger();
        q9dev::add_recent("/w/a.c");
        // Emitting the signal by hand tells the menu it is about to open without showing a popup.
        // The recent file is stored first, so it is there to be listed.
        Q_EMIT menus.popupMenu(0)->aboutToShow();
        // The index counts from zero over all actions, separators included, so an item added above
        // the recent files shifts it.
        menus.popupMenu(0)->actions()[5]->trigger();  // the first recent file
        QList<int> ids;
        // Each spy entry is one signal's argument list, with the command id first. Comparing the
        // whole list checks the order and also that no extra command was sent.
        for (const QList<QVariant>& call : spy) ids << call.at(0).toInt();
        QCOMPARE(ids, (QList<int>{q9dev::kCmdSave, q9dev::kCmdBuildWithListing, q9dev::kCmdExit,
                                  q9dev::kCmdRecentFirst}));
        QVERIFY(menus.popupMenu(5));  // help, after debug and window
        QVERIFY(!menus.popupMenu(6));
    }

    void theWorkspaceSendsToTheCurrentPane()
    {
        QStackedWidget stack;
        const q9dev::KitNames names;
        auto* editor = new q9dev::SourceEditor(names, &stack);
        q9dev::ToolBar toolbar;
        q9dev::DocumentSession doc(q9test::kit_folder(), editor);
        q9dev::Workspace workspace({&stack, editor, &toolbar, &doc});
        // The panes start without a parent. Once in the stack they belong to it, so the test does
        // not delete them.
        auto* designer = new CountingPane;
        auto* thumbnail = new CountingPane;
        workspace.setPaneWidget(1, designer);
        workspace.setPaneWidget(2, thumbnail);
        // Registering panes 1 and 2 must leave the source editor, pane 0, in front.
        QCOMPARE(stack.currentWidget(), editor);

        workspace.switchPane(2);
        QCOMPARE(workspace.currentPane(), 2);
        QCOMPARE(stack.currentWidget(), thumbnail);
        QVERIFY(toolbar.paneButton(2)->isChecked());
        QVERIFY(thumbnail->isEnabled() && !designer->isEnabled() && !editor->isEnabled());
        workspace.undo();
        workspace.sendDelete();
        workspace.windowActivated();
        QCOMPARE(thumbnail->undos, 1);
        QCOMPARE(thumbnail->keys, QList<int>{Qt::Key_Delete});
        QCOMPARE(thumbnail->activations, 1);
        // None of the three counts can be negative, so a sum of 0 means that the designer got no
        // undo, no activation and no key.
        QCOMPARE(designer->undos + designer->activations + int(designer->keys.size()), 0);
        // A reloaded source reaches the designer whichever pane is current.
        workspace.sourceReloaded();
        QCOMPARE(designer->reloads, 1);
        QCOMPARE(thumbnail->reloads, 0);

        workspace.switchPane(0);
        QVERIFY(workspace.sourceCurrent());
        editor->insertPlainText(u"x"_qs);
        workspace.undo();
        // The one insertion is undone, which leaves the editor empty. The thumbnail's count
        // staying at 1 below shows that the undo went to the editor alone.
        QCOMPARE(editor->toPlainText(), QString());
        QCOMPARE(thumbnail->undos, 1);
    }

    void documentCommandsAskAndSelectThroughTheirParts()
    {
        QWidget window;
        auto* editor = new q9dev::SourceEditor(q9dev::KitNames{}, &window);
        auto* output = new q9dev::OutputPane(&window);
        auto* status = new q9dev::StatusLine(&window);
        q9dev::Settings settings;
        q9dev::DocumentSession doc(q9test::kit_folder(), editor);
        int selected = 0;
        q9dev::DocumentCommands commands({&window, q9test::kit_folder(), &doc, &settings, editor, output, status,
                                          [&] { ++selected; }, [] { return true; }},
                                         nullptr);
        doc.startEmpty();
        commands.updateTitle();
        QCOMPARE(window.windowTitle(), u"無題.c - Q9dev"_qs);
        commands.markModified();
        QCOMPARE(window.windowTitle(), u"無題.c* - Q9dev"_qs);
        // New selects the source pane, then asks before the changes go.
        QWidget* asked_owner = nullptr;
        // The answer has to be arranged before newDocument is called, because a modal box holds
        // that call until it is closed. The box's parent is noted while the box still exists.
        q9test::on_next_modal([&](QWidget* box) {
            asked_owner = box->parentWidget();
            q9test::answer_message_box(box, false);
        });
        commands.newDocument();
        QCOMPARE(selected, 1);
        QCOMPARE(asked_owner, &window);
        // The text comes from the kit's template, and the title below has lost its asterisk: the
        // new document counts as unmodified.
        QVERIFY(editor->toPlainText().contains(u"on_initdlg"_qs));
        QCOMPARE(window.windowTitle(), u"無題.c - Q9dev"_qs);
    }

    // The UTF-8 setting's item: checked as the settings say, and toggling it
    // changes how the session reads and saves and what is stored; the
    // template stays CP932 either way.
    void theUtf8ItemSetsTheSessionAndTheStore()
    {
        q9test::reset_settings();
        QWidget window;
        auto* editor = new q9dev::SourceEditor(q9dev::KitNames{}, &window);
        auto* output = new q9dev::OutputPane(&window);
        auto* status = new q9dev::StatusLine(&window);
        q9dev::Settings settings;
        // Set before the commands are built, because the checks below expect the item and the
        // session to have taken up the value with no further call.
        settings.utf8_sources = true;
        q9dev::DocumentSession doc(q9test::kit_folder(), editor);
        q9dev::DocumentCommands commands({&window, q9test::kit_folder(), &doc, &settings, editor, output, status,
                                          [] {}, [] { return true; }},
                                         nullptr);
        QAction* item = commands.utf8SourcesAction();
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
        QCOMPARE(item->text(), u"UTF-8 で開く・保存する(&U)"_qs);
        QCOMPARE(doc.sourceCharset(), q9dev::SourceCharset::utf8);
        // Loaded while the session is set to UTF-8, so finding the name below shows that the
        // setting does not govern the template.
        doc.loadTemplate();  // the kit's CP932 template
        QVERIFY(editor->toPlainText().contains(u"on_initdlg"_qs));

        // One trigger has to move four things together: the check mark, the settings object, the
        // session's charset and the stored value. read_settings looks at the store, not at the
        // local object.
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!settings.utf8_sources);
        QCOMPARE(doc.sourceCharset(), q9dev::SourceCharset::cp932);
        QVERIFY(!q9dev::read_settings().utf8_sources);
        // The same change made by a call instead of the menu item, so the check mark has to follow
        // the setting here.
        commands.setUtf8Sources(true);
        QVERIFY(item->isChecked());
        QVERIFY(commands.utf8Sources());
        QVERIFY(q9dev::read_settings().utf8_sources);
    }
};

}  // namespace

// The class is in an unnamed namespace, so other source files can create it only through this
// function. It has the TestClassMaker signature, and the caller owns the result;
// run_headless_tests keeps such objects in a unique_ptr.
QObject* make_parts_test() { return new PartsTest; }

#include "parts_test.moc"
