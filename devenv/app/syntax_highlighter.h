// Colours the macro language in the source editor, one block (line) at a time,
// so that typing in a long source re-colours only what changed.
#pragma once
#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include "kit_names.h"

namespace q9dev {

class SyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SyntaxHighlighter(QTextDocument* doc, const KitNames& names);

protected:
    void highlightBlock(const QString& text) override;

private:
    // Block states: how the previous line ended.
    enum State { Plain = 0, InComment = 1 };
    void word(const QString& text, int start, int len);

    QSet<QString> keywords_, types_, functions_, constants_;
    QTextCharFormat keyword_, type_, function_, constant_, string_, comment_, preproc_, number_;
};

}  // namespace q9dev
