// The source editor pane: a plain text editor with a line-number gutter, the
// macro-language colouring, the line a jump went to marked, and forward and
// backward search over the bytes of each line. The gutter also shows the
// debugger's breakpoint marks (a click toggles one) and the line a debug run
// stopped on.
#pragma once
#include <QPlainTextEdit>
#include <vector>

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

    // The debugger's marks: the breakpoints' lines, and the line a debug run
    // stopped on (0: none), 1-based.
    void setBreakpointLines(const std::vector<int>& lines);
    const std::vector<int>& breakpointLines() const { return breakpoint_lines_; }
    void setCurrentLine(int n);
    int currentLine() const { return current_line_; }
    // The 1-based line at a gutter y (0: below the text).
    int lineAtGutterY(int y) const;

Q_SIGNALS:
    void caretMoved(int line, int byte_column);
    // A click in the gutter on a line.
    void gutterClicked(int line);
    // An edit starting on line (at its start when at_line_start) changed the
    // line count by delta; textReplaced: the whole text was replaced.
    void linesChanged(int line, bool at_line_start, int delta);
    void textReplaced();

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
    std::vector<int> breakpoint_lines_;
    int current_line_ = 0;
    int last_block_count_ = 1, last_char_count_ = 1;
};

// The horizontal dialog base unit of the default font, in pixels.
int dialog_base_unit();

}  // namespace q9dev
