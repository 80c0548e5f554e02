// Shared pieces of the window tests: the scratch folders, a fresh settings
// store, answering the modal dialogs a command opens, and waiting for a job.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace q9dev {
class MainWindow;
}

namespace q9test {

// The kit folder of the build (tools, default.c, include/).
QString kit_folder();
// A fresh empty folder under the test home for one test.
QString fresh_folder(const QString& name);
// Forgets every setting and recent file.
void reset_settings();

// Runs act on the next modal dialog or message box that opens (polling),
// then gives up after timeout_ms.
void on_next_modal(std::function<void(QWidget*)> act, int timeout_ms = 10000);
// Presses the button with this text (or role text) in a message box.
void answer_message_box(QWidget* box, bool yes);
// Fills in and accepts a file dialog.
void accept_file_dialog(QWidget* dialog, const QString& path);

// Waits until the window's build or run job ends; its result.
bool wait_job(q9dev::MainWindow& w, int timeout_ms = 60000);

QByteArray read_bytes(const QString& path);
void write_bytes(const QString& path, const QByteArray& bytes);
// Lines of the output pane.
QStringList output_lines(q9dev::MainWindow& w);

}  // namespace q9test
