// The source editor pane: a plain text editor with a line-number gutter, the
// macro-language colouring, the line a jump went to marked, and forward and
// backward search over the bytes of each line.
#pragma once
#include <QPlainTextEdit>

#include "find_text.h"

namespace q9dev {

class SyntaxHighlighter;
struct KitNames;

class SourceEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceEditor(const KitNames& names, QWidget* parent = nullptr);

    // Caret position as the status bar shows it: 1-based line, 1-based column
    // counted in CP932 bytes.
    int caretLine() const;
    int caretByteColumn() const;

    // Puts the caret at the start of 1-based line n (beyond the end: nothing),
    // scrolls it into view and marks the line. False when there is no such line.
    bool jumpToLine(int n);
    int markedLine() const { return marked_line_; }

    // The selection as the find dialog takes it: from the selection start to
    // the end of that line, at most 79 bytes.
    QString selectedTextForFind() const;

    // Searches the find text forward from the selection's end / backward from
    // its start; only the first 255 bytes of each line count, no wrap-around.
    // On a hit the text is selected; false on a miss (the caller beeps).
    bool findNext(const QString& what);
    bool findPrevious(const QString& what);

    // The tab stop: the width of "7777" in the application's default font.
    void updateTabStop();

    // The width the gutter needs for the widest line number in the current
    // font, and the width it has.
    int gutterWidth() const;
    int shownGutterWidth() const;
    void paintGutter(QPaintEvent* event);

Q_SIGNALS:
    void caretMoved(int line, int byte_column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshGutterWidth();
    void selectMatch(const FindMatch& m);
    void refreshExtraSelections();
    void emitCaret();

    QWidget* gutter_;
    SyntaxHighlighter* highlighter_;
    int marked_line_ = 0;  // 1-based; 0 = none
};

// The horizontal dialog base unit of the default font, in pixels.
int dialog_base_unit();

}  // namespace q9dev
