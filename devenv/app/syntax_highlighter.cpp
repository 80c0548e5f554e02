// Macro-language colouring: keywords, types, strings, comments, preprocessor
// lines and the kit's system functions.
#include "syntax_highlighter.h"

namespace q9dev {
namespace {

// Colours one line per call with a single left-to-right scan, in which each branch consumes what
// it recognises and moves the index past it. The only thing carried between lines is the block
// state, which says whether a block comment is still open. Words are looked up in sets built once
// in the constructor from fixed lists and the kit's names, so later changes to those names are not
// seen.
QSet<QString> to_set(const std::set<std::string>& s)
{
    QSet<QString> out;
    for (const auto& n : s) out.insert(QString::fromStdString(n));
    return out;
}

QTextCharFormat colour(const char* rgb, bool bold = false, bool italic = false)
{
    QTextCharFormat f;
    f.setForeground(QColor(rgb));
    if (bold) f.setFontWeight(QFont::Bold);
    f.setFontItalic(italic);
    return f;
}

bool ident_start(QChar c) { return c.isLetter() || c == u'_'; }
bool ident_char(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

SyntaxHighlighter::SyntaxHighlighter(QTextDocument* doc, const KitNames& names)
    : QSyntaxHighlighter(doc),
      keywords_{"break", "case",  "continue", "default", "do",     "else",    "extern",
                "for",   "goto",  "if",       "return",  "sizeof", "struct",  "switch",
                "typedef", "while", "static", "auto",    "register"},
      types_{"void", "char", "int", "double"},
      functions_(to_set(names.functions)),
      constants_(to_set(names.constants)),
      keyword_(colour("#0033B3", true)),
      type_(colour("#0E7C86", true)),
      function_(colour("#8A3FB0")),
      constant_(colour("#A0522D")),
      string_(colour("#067D17")),
      comment_(colour("#7A7A7A", false, true)),
      preproc_(colour("#9E6A00")),
      number_(colour("#1750EB"))
{
    for (const auto& t : names.types) types_.insert(QString::fromStdString(t));
}

// The first set that holds the word wins, so a kit function named like a keyword is still coloured
// as a keyword; a word in none keeps its format.
void SyntaxHighlighter::word(const QString& text, int start, int len)
{
    const QString w = text.mid(start, len);
    if (keywords_.contains(w)) setFormat(start, len, keyword_);
    else if (types_.contains(w)) setFormat(start, len, type_);
    else if (functions_.contains(w)) setFormat(start, len, function_);
    else if (constants_.contains(w)) setFormat(start, len, constant_);
}

void SyntaxHighlighter::highlightBlock(const QString& text)
{
    const int n = int(text.size());
    int i = 0;
    bool in_comment = previousBlockState() == InComment;
    // A preprocessor line is coloured whole; comments inside it still show.
    int first = 0;
    while (first < n && text[first].isSpace()) ++first;
    const bool preproc = !in_comment && first < n && text[first] == u'#';
    // Painted before the scan because later setFormat calls overwrite it, which lets strings and
    // comments stand out.
    if (preproc) setFormat(0, n, preproc_);

    while (i < n) {
        if (in_comment) {
            int end = int(text.indexOf(u"*/", i));
            int stop = end < 0 ? n : end + 2;
            setFormat(i, stop - i, comment_);
            i = stop;
            in_comment = end < 0;
            continue;
        }
        QChar c = text[i];
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            setFormat(i, n - i, comment_);
            break;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            in_comment = true;
            setFormat(i, 2, comment_);
            i += 2;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            int j = i + 1;
            while (j < n && text[j] != c) j += text[j] == u'\\' ? 2 : 1;
            int stop = std::min(j + 1, n);
            setFormat(i, stop - i, string_);
            i = stop;
            continue;
        }
        if (preproc) {
            ++i;
            continue;
        }
        // Letters are taken too, so 0x1F and 2.5f are each one number.
        if (c.isDigit()) {
            int j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'.')) ++j;
            setFormat(i, j - i, number_);
            i = j;
            continue;
        }
        if (ident_start(c)) {
            int j = i;
            while (j < n && ident_char(text[j])) ++j;
            word(text, i, j - i);
            i = j;
            continue;
        }
        ++i;
    }
    // A changed state makes Qt re-highlight the next line too, so opening a comment recolours the
    // lines below it.
    setCurrentBlockState(in_comment ? InComment : Plain);
}

}  // namespace q9dev
