// The source editor pane: gutter, colouring, caret report, jump mark and search.
#include "source_editor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTextBlock>
#include <algorithm>
#include <utility>

#include "caret.h"
#include "syntax_highlighter.h"
#include "text_codec.h"

namespace q9dev {

int dialog_base_unit()
{
    // The average character width of the default font; 8 at 96 dpi.
    const int w = QFontMetrics(QApplication::font()).averageCharWidth();
    // The fallback keeps the unit above zero for updateTabStop() when the font reports no usable
    // width.
    return w > 0 ? w : 8;
}

}  // namespace q9dev

namespace q9dev {
namespace {

// The strip left of the text. It keeps no state: painting and hit testing are done by the editor,
// which knows the block geometry, and clicks leave through the editor's signal. As a child of the
// editor it is destroyed with it.
class Gutter : public QWidget {
public:
    explicit Gutter(SourceEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paintGutter(event); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) return;
        // Line numbers start at 1, so 0 can mean that no line lies at that height, and such a
        // click is ignored.
        if (const int line = editor_->lineAtGutterY(int(event->position().y()))) Q_EMIT editor_->gutterClicked(line);
    }

private:
    SourceEditor* editor_;
};

// The view borrows the string's buffer, so the QString must outlive it and stay unchanged while it
// is in use.
std::u16string_view u16(const QString& s)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

// Qt counts UTF-16 units, while the search and the caret report count CP932 bytes. In a line with
// "a", one double-byte character and "b", the "b" has index 2 but byte offset 3;
// char_index_of_byte() goes the other way.
int byte_offset_of_char(const QString& line, int c) { return int(cp932_column(u16(line), size_t(c))); }
int char_index_of_byte(const QString& line, size_t b) { return int(utf16_position(u16(line), b)); }

// Gives one entry per block, so an index in the result is also a block number. selectMatch()
// relies on this to find the line of a match.
std::vector<std::string> cp932_lines(const QTextDocument* doc)
{
    std::vector<std::string> lines;
    lines.reserve(size_t(doc->blockCount()));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines.push_back(encode_cp932(b.text()).toStdString());
    return lines;
}

}  // namespace

SourceEditor::SourceEditor(const KitNames& names, QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new Gutter(this)),
      highlighter_(new SyntaxHighlighter(document(), names))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setFrameShape(QFrame::StyledPanel);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { refreshGutterWidth(); });
    // A nonzero dy means the text scrolled, so the gutter's pixels are shifted by the same amount.
    // Otherwise only the band level with the changed text is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
        if (dy) gutter_->scroll(0, dy);
        else gutter_->update(0, r.y(), gutter_->width(), r.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SourceEditor::emitCaret);
    connect(document(), &QTextDocument::contentsChange, this, [this](int pos, int removed, int added) {
        // A jump mark lasts until the next change of the text, since its line number may no longer
        // fit afterwards.
        if (marked_line_) {
            marked_line_ = 0;
            refreshExtraSelections();
        }
        // The breakpoints follow the lines; a text replaced whole drops them.
        const int before = std::exchange(last_block_count_, blockCount());
        // Both stored counts must be renewed on every change, before the branches, or the next
        // change would be compared with old totals.
        const int chars_before = std::exchange(last_char_count_, document()->characterCount());
        // characterCount() includes the final paragraph separator, hence the minus one. Replacing
        // "ab", a line break and "cd" (count 6) by "x" (count 2) needs at least 5 removed and 1
        // added at position 0. Deleting all the text meets the test as well.
        if (pos == 0 && removed >= chars_before - 1 && added >= last_char_count_ - 1) {
            Q_EMIT textReplaced();
        } else if (blockCount() != before) {
            const QTextBlock b = document()->findBlock(pos);
            Q_EMIT linesChanged(b.blockNumber() + 1, pos == b.position(), blockCount() - before);
        }
    });
    // blockCountChanged fires only on a change, so the first width has to be set by hand.
    refreshGutterWidth();
    updateTabStop();
}

int SourceEditor::caretLine() const { return textCursor().blockNumber() + 1; }

int SourceEditor::caretByteColumn() const
{
    QTextCursor c = textCursor();
    const QString line = c.block().text();
    // Columns start at 1 and count bytes: with the caret behind "a" and one double-byte character,
    // the offset is 3 and the column 4.
    return byte_offset_of_char(line, c.positionInBlock()) + 1;
}

void SourceEditor::emitCaret() { Q_EMIT caretMoved(caretLine(), caretByteColumn()); }

bool SourceEditor::jumpToLine(int n)
{
    QTextBlock b = document()->findBlockByNumber(n - 1);
    // A line outside the document leaves the caret and any earlier mark as they were.
    if (n < 1 || !b.isValid()) return false;
    QTextCursor c(b);
    setTextCursor(c);
    centerCursor();
    marked_line_ = n;
    refreshExtraSelections();
    return true;
}

void SourceEditor::setBreakpointLines(const std::vector<int>& lines)
{
    // The lines must be sorted in ascending order and count from 1, because paintGutter() looks
    // them up with a binary search.
    breakpoint_lines_ = lines;
    gutter_->update();
}

void SourceEditor::setCurrentLine(int n)
{
    // 0 takes the highlight away and leaves the caret where it is. The line is shown twice, as a
    // background in the text and as an arrow in the gutter, so both are refreshed.
    current_line_ = n;
    if (n > 0) {
        QTextBlock b = document()->findBlockByNumber(n - 1);
        if (b.isValid()) {
            setTextCursor(QTextCursor(b));
            ensureCursorVisible();
        }
    }
    refreshExtraSelections();
    gutter_->update();
}

int SourceEditor::lineAtGutterY(int y) const
{
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
        // The gutter's top is level with the viewport's, so y can be compared directly with the
        // block's place after scrolling. Blocks run downwards, so the walk can stop at the first
        // one that starts below y.
        const QRectF r = blockBoundingGeometry(b).translated(contentOffset());
        if (y < r.top()) return 0;
        if (y < r.bottom()) return b.blockNumber() + 1;
    }
    return 0;
}

// setExtraSelections() replaces the whole list, so both highlights are built again even when only
// one changed. FullWidthSelection colours the full line although the cursor selects nothing.
void SourceEditor::refreshExtraSelections()
{
    QList<QTextEdit::ExtraSelection> sel;
    if (current_line_) {
        QTextEdit::ExtraSelection s;
        s.format.setBackground(QColor(255, 255, 140));
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        s.cursor = QTextCursor(document()->findBlockByNumber(current_line_ - 1));
        sel.append(s);
    }
    if (marked_line_) {
        QTextEdit::ExtraSelection s;
        s.format.setBackground(QColor(255, 236, 179));
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        s.cursor = QTextCursor(document()->findBlockByNumber(marked_line_ - 1));
        sel.append(s);
    }
    setExtraSelections(sel);
}

QString SourceEditor::selectedTextForFind() const
{
    QTextCursor c = textCursor();
    if (!c.hasSelection()) return {};
    QTextBlock b = document()->findBlock(c.selectionStart());
    const QString line = b.text();
    const std::string bytes = encode_cp932(line).toStdString();
    // Column and length are both in CP932 bytes, to match the encoded line. The column is taken
    // from the selection's start, so it does not matter in which direction the user selected.
    const size_t column = size_t(byte_offset_of_char(line, c.selectionStart() - b.position()));
    const size_t length = size_t(encode_cp932(c.selectedText()).size());
    return decode_cp932(QByteArray::fromStdString(selection_find_text(bytes, column, length)));
}

// Turns a match's byte range into character positions. In "a", a double-byte character, "bc",
// column 3 and length 2 become characters 2 to 4. The caret ends behind the match, with the anchor
// at its start.
void SourceEditor::selectMatch(const FindMatch& m)
{
    QTextBlock b = document()->findBlockByNumber(m.line);
    const QString line = b.text();
    QTextCursor hit(b);
    hit.setPosition(b.position() + char_index_of_byte(line, m.column));
    hit.setPosition(b.position() + char_index_of_byte(line, m.column + m.length),
                    QTextCursor::KeepAnchor);
    setTextCursor(hit);
    ensureCursorVisible();
}

bool SourceEditor::findNext(const QString& what)
{
    const std::string find = encode_cp932(what).toStdString();
    QTextCursor c = textCursor();
    QTextBlock sb = document()->findBlock(c.selectionStart());
    QTextBlock eb = document()->findBlock(c.selectionEnd());
    // The end column belongs to the line where the selection ends, yet the search starts on the
    // line where it begins. forward_start_column() gets both line numbers to settle the starting
    // column.
    const size_t end_col = size_t(byte_offset_of_char(eb.text(), c.selectionEnd() - eb.position()));
    const size_t start =
        forward_start_column(sb.blockNumber(), eb.blockNumber(), end_col);
    auto m = find_forward(cp932_lines(document()), sb.blockNumber(), start, find);
    // When nothing is found the selection stays untouched and the caller learns it from the
    // result.
    if (!m) return false;
    selectMatch(*m);
    return true;
}

bool SourceEditor::findPrevious(const QString& what)
{
    const std::string find = encode_cp932(what).toStdString();
    QTextCursor c = textCursor();
    QTextBlock b = document()->findBlock(c.selectionStart());
    // The backward search is given the start of the selection, where findNext() uses its end.
    const size_t col = size_t(byte_offset_of_char(b.text(), c.selectionStart() - b.position()));
    auto m = find_backward(cp932_lines(document()), b.blockNumber(), col, find);
    if (!m) return false;
    selectMatch(*m);
    return true;
}

void SourceEditor::updateTabStop()
{
    // Measured in the application's default font, not the editor's.
    const QFontMetrics fm(QApplication::font());
    // Both measures come from the application font, so a change of the editor's own font does not
    // call for a new tab stop.
    setTabStopDistance(tab_stop_pixels(fm.horizontalAdvance(u"7777"_qs), dialog_base_unit()));
}

int SourceEditor::gutterWidth() const
{
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digits;
    // Room for three digits is the least, so the text does not shift while a file grows to 999
    // lines; at 1000 the gutter widens to four.
    digits = std::max(digits, 3);
    return 10 + fontMetrics().horizontalAdvance(u'9') * digits;
}

// The width the widget has now, as opposed to the one gutterWidth() works out from the line count
// and font.
int SourceEditor::shownGutterWidth() const { return gutter_->width(); }

void SourceEditor::refreshGutterWidth()
{
    // The margin keeps the text clear of a strip on the left, and the gutter is then laid exactly
    // over that strip.
    setViewportMargins(gutterWidth(), 0, 0, 0);
    const QRect cr = contentsRect();
    gutter_->setGeometry(QRect(cr.left(), cr.top(), gutterWidth(), cr.height()));
}

void SourceEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // No layout manages the gutter, so its height has to follow each resize here.
    refreshGutterWidth();
}

void SourceEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    // The numbers are drawn in the editor's font: a larger one needs more room.
    if (event->type() == QEvent::FontChange) refreshGutterWidth();
}

void SourceEditor::paintGutter(QPaintEvent* event)
{
    QPainter p(gutter_);
    p.fillRect(event->rect(), QColor(240, 240, 240));
    p.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    // Numbers are right-aligned to this edge, which leaves 5 pixels between them and the text.
    const int w = gutter_->width() - 5;
    while (block.isValid() && top <= event->rect().bottom()) {
        int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= event->rect().top()) {
            const int n = block.blockNumber() + 1;
            const int h = fontMetrics().height();
            // Markers are at most 9 pixels wide and shrink with small fonts: a line height of 16
            // gives 9, a height of 10 gives 8.
            const int side = std::min(h - 2, 9);
            if (std::binary_search(breakpoint_lines_.begin(), breakpoint_lines_.end(), n)) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(200, 30, 30));
                p.drawEllipse(1, top + (h - side) / 2, side, side);
            }
            // Drawn after the breakpoint dot and in the same place, so on a line that has both the
            // arrow lies over the dot. The number comes last, on top of either.
            if (n == current_line_) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QColor(120, 100, 0));
                p.setBrush(QColor(255, 220, 0));
                const int y = top + h / 2;
                p.drawPolygon(QPolygon({QPoint(1, y - side / 2), QPoint(1 + side, y), QPoint(1, y + side / 2)}));
            }
            p.setPen(n == marked_line_ ? QColor(200, 80, 0) : QColor(140, 140, 140));
            p.drawText(0, top, w, h, Qt::AlignRight, QString::number(n));
        }
        block = block.next();
        // Each block starts where the one before ended, so only the first needs its position
        // worked out from the scroll offset.
        top = bottom;
    }
}

}  // namespace q9dev
