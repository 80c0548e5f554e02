// Helpers of the window tests.
#include "app_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "main_window.h"
#include "output_pane.h"

namespace q9test {

QString kit_folder() { return QStringLiteral(Q9_KIT_DIR); }

QString fresh_folder(const QString& name)
{
    // HOME must already point to the test home, because whatever an earlier run left under this
    // name is deleted first.
    QDir dir(qEnvironmentVariable("HOME") + u"/work/"_qs + name);
    dir.removeRecursively();
    dir.mkpath(u"."_qs);
    return dir.absolutePath();
}

void reset_settings()
{
    // Deletes the whole q9 folder, so XDG_CONFIG_HOME has to be the tests' own.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/q9"_qs).removeRecursively();
}

// Call it before the command that opens the dialog: the command blocks in the dialog's event loop,
// and this timer fires from there. On timeout act is just not called.
void on_next_modal(std::function<void(QWidget*)> act, int timeout_ms)
{
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, waited, timeout_ms] {
        QWidget* modal = QApplication::activeModalWidget();
        *waited += 20;
        // Time is counted in ticks: a timeout of 500 gives up on the 25th.
        if (!modal && *waited < timeout_ms) return;
        // Stopped before act, which may run an event loop itself and would otherwise be called
        // again.
        timer->stop();
        timer->deleteLater();
        if (modal) act(modal);
    });
    timer->start(20);
}

void answer_message_box(QWidget* w, bool yes)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY2(box, "a message box was expected");
    QAbstractButton* b = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
    // A box without the wanted button has only its OK pressed, whatever yes says.
    if (!b) b = box->button(QMessageBox::Ok);
    QVERIFY(b);
    b->click();
}

void accept_file_dialog(QWidget* w, const QString& path)
{
    auto* dlg = qobject_cast<QFileDialog*>(w);
    QVERIFY2(dlg, "a file dialog was expected");
    dlg->setDirectory(QFileInfo(path).absolutePath());
    dlg->selectFile(QFileInfo(path).fileName());
    auto* edit = dlg->findChild<QLineEdit*>(u"fileNameEdit"_qs);
    if (edit) edit->setText(QFileInfo(path).fileName());
    // accept is protected in QFileDialog, so it is invoked by name.
    QMetaObject::invokeMethod(dlg, "accept");
}

bool wait_job(q9dev::MainWindow& w, int timeout_ms)
{
    QSignalSpy spy(&w, &q9dev::MainWindow::jobFinished);
    if (!w.busy() && spy.isEmpty()) {
        // The job may have ended already.
    }
    // False means a timeout as well as a failed job.
    if (!spy.wait(timeout_ms)) return false;
    return spy.takeFirst().at(0).toBool();
}

QByteArray read_bytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList output_lines(q9dev::MainWindow& w)
{
    return w.output()->toPlainText().split(u'\n');
}

}  // namespace q9test
