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
    // Whatever changes the text (an append, a trim, a clear from outside)
    // makes the CP932 lines be read again, once, when next asked for.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { lines_stale_ = true; });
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

const std::vector<std::string>& OutputPane::lines() const
{
    // The blocks of its document, as the document splits them (a CR ends a
    // block as an LF does), encoded only after the text changed: F8 steps
    // through an unchanged pane without encoding it again.
    if (lines_stale_) {
        lines_.clear();
        lines_.reserve(size_t(document()->blockCount()));
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            lines_.push_back(encode_cp932(b.text()).toStdString());
        lines_stale_ = false;
    }
    return lines_;
}

QString OutputPane::selectLine(int index)
{
    const QTextBlock b = document()->findBlockByNumber(index);
    if (!b.isValid()) return {};
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    return b.text();
}

QString OutputPane::stepToMessage(int direction)
{
    const auto line = step_message_line(lines(), textCursor().blockNumber(), direction > 0);
    return line ? selectLine(*line) : QString();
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
