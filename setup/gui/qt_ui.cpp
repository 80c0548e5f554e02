// QMessageBox for each kind of box the setup shows.
#include "qt_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "core/text.h"
#include "setup_msg.h"

namespace q9setup {

// QString::fromStdString reads its input as UTF-8, so the CP932 bytes have to be converted first.
QString qtext(const std::string& cp932) { return QString::fromStdString(to_utf8(cp932)); }

Answer QtUi::message(Box box, const std::string& text, const std::string& caption, Owner owner)
{
    // A null parent gives a box of its own. The QPointer turns null when its dialog is destroyed,
    // so a late box with Owner::dialog gets no dangling parent.
    QWidget* parent = owner == Owner::dialog ? dialog_.data() : nullptr;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (box) {
    case Box::error: icon = QMessageBox::Critical; break;
    case Box::information: break;
    case Box::question:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case Box::confirm: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    }
    // An empty caption becomes the error caption for every kind of box, not just Box::error.
    QMessageBox mb(icon, qtext(caption.empty() ? std::string(q9msg::error_caption) : caption), qtext(text),
                   buttons, parent);
    // button() returns null for a button the box was not given, so each label is set only where
    // its button exists.
    if (auto* b = mb.button(QMessageBox::Yes)) b->setText(qtext(q9msg::box_yes));
    if (auto* b = mb.button(QMessageBox::No)) b->setText(qtext(q9msg::box_no));
    if (auto* b = mb.button(QMessageBox::Cancel)) b->setText(qtext(q9msg::box_cancel));
    switch (mb.exec()) {
    case QMessageBox::Yes: return Answer::yes;
    case QMessageBox::No: return Answer::no;
    case QMessageBox::Cancel: return Answer::cancel;
    case QMessageBox::Ok: return Answer::ok;
    default: return box == Box::confirm ? Answer::cancel : Answer::ok;  // closed by Esc
    }
}

// Handles the events pending now and returns, so a waiting caller has to call it repeatedly.
void QtUi::idle() { QApplication::processEvents(); }

}  // namespace q9setup
