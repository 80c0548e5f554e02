// The two-part status bar: the caret position in part 0 (64 pixels, etched)
// and transient messages in part 1 that vanish after 3000 ms.
#pragma once
#include <QStatusBar>
#include <QTimer>

class QLabel;

namespace q9dev {

class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kTransientMs = 3000;
    static constexpr int kCaretPartWidth = 64;
    explicit StatusLine(QWidget* parent = nullptr);

    void showCaret(int line, int byte_column);
    void showTransient(const QString& text);
    QString caretText() const;
    QString transientText() const;

private:
    QLabel* caret_;
    QLabel* message_;
    QTimer timer_;
};

}  // namespace q9dev
