// The output pane under the workspace: tool messages and build lines. It
// cannot be typed into; Enter or a double click on a line asks for a jump to
// the source line the message names.
#pragma once
#include <QPlainTextEdit>

#include "output_text.h"

namespace q9dev {

class OutputPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputPane(QWidget* parent = nullptr);

    // Appends CP932 text: each LF ends a line, a rest without LF continues the
    // last line; the oldest text is dropped at the front when the pane grows long.
    void appendBytes(const QByteArray& cp932);
    void appendText(const QString& text);
    void clearText();

    // The text of the line that holds the caret.
    QString caretLineText() const;
    // Moves the caret to the next / previous line that leads to a source line
    // (step_message_line: going round at the ends) and returns its text;
    // empty when there is none.
    QString stepToMessage(int direction);
    // The lines as the pane shows them, CP932 (kept until the text changes).
    const std::vector<std::string>& lines() const;
    // Moves the caret onto line index (0-based) as F8 does and returns its text.
    QString selectLine(int index);

Q_SIGNALS:
    void jumpRequested(const QString& line_text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    OutputText text_;
    mutable std::vector<std::string> lines_;
    mutable bool lines_stale_ = true;
};

}  // namespace q9dev
