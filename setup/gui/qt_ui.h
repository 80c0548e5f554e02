// The message boxes of the setup as Qt message boxes, decoded from CP932.
#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/session.h"

namespace q9setup {

// A CP932 text for the screen.
QString qtext(const std::string& cp932);

class QtUi : public Ui {
public:
    // The dialog that owns boxes raised with Owner::dialog.
    void set_dialog(QWidget* dialog) { dialog_ = dialog; }
    Answer message(Box box, const std::string& text, const std::string& caption, Owner owner) override;
    // Keeps the windows drawn while a program runs.
    void idle() override;

private:
    QPointer<QWidget> dialog_;
};

}  // namespace q9setup
