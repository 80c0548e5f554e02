// The output pane: append with front trimming, no typing, jump requests.
#include "output_pane.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "text_codec.h"

namespace q9dev {

OutputPane::OutputPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setUndoRedoEnabled(false);
    // Read-only, but the caret still moves with the keys, so Enter can jump.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

void OutputPane::appendBytes(const QByteArray& cp932)
{
    const OutputText::Appended a = text_.append(std::string_view(cp932.data(), size_t(cp932.size())));
    if (a.trimmed) {
        setPlainText(decode_cp932(QByteArray::fromStdString(text_.text())));
    } else {
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        c.insertText(decode_cp932(QByteArray::fromStdString(a.piece)));
    }
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
}

void OutputPane::appendText(const QString& text) { appendBytes(encode_cp932(text)); }

void OutputPane::clearText()
{
    clear();
    text_.clear();
}

QString OutputPane::caretLineText() const { return textCursor().block().text(); }

QString OutputPane::stepToMessage(int direction,
                                  const std::function<bool(const QString&)>& leads)
{
    // From the caret's line on, going round at the ends, at most once round.
    const int n = document()->blockCount();
    const int here = textCursor().blockNumber();
    for (int step = 1; step <= n; ++step) {
        const int i = ((here + direction * step) % n + n) % n;
        const QTextBlock b = document()->findBlockByNumber(i);
        if (!leads(b.text())) continue;
        QTextCursor c(b);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        setTextCursor(c);
        ensureCursorVisible();
        return b.text();
    }
    return {};
}

void OutputPane::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT jumpRequested(caretLineText());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void OutputPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The click first places the caret, so the line under the mouse counts.
    QPlainTextEdit::mousePressEvent(event);
    Q_EMIT jumpRequested(caretLineText());
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

}  // namespace q9dev
