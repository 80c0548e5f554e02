// The status bar's two parts.
#include "status_line.h"

#include <QLabel>

#include "caret.h"

namespace q9dev {

// Shows the caret position in one label and a passing message in the other, which a single-shot
// timer empties.
StatusLine::StatusLine(QWidget* parent)
    : QStatusBar(parent), caret_(new QLabel(this)), message_(new QLabel(this))
{
    setSizeGripEnabled(true);
    caret_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    caret_->setMinimumWidth(kCaretPartWidth);
    caret_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addWidget(caret_);
    addWidget(message_, 1);
    timer_.setSingleShot(true);
    timer_.setInterval(kTransientMs);
    connect(&timer_, &QTimer::timeout, message_, &QLabel::clear);
}

void StatusLine::showCaret(int line, int byte_column)
{
    caret_->setText(QString::fromStdString(caret_status_utf8(line - 1, byte_column - 1)));
}

void StatusLine::showTransient(const QString& text)
{
    message_->setText(text);
    // Starting a running timer restarts it, so a newer message gets its full 3000 ms.
    timer_.start();
}

QString StatusLine::caretText() const { return caret_->text(); }
QString StatusLine::transientText() const { return message_->text(); }

}  // namespace q9dev
