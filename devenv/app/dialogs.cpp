// Find, font and About dialogs.
#include "dialogs.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

namespace q9dev {

FindDialog::FindDialog(const QString& text, QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(this))
{
    setWindowTitle(u"文字列の検索"_qs);
    field_->setMaxLength(kMaxFindText);
    field_->setText(text);
    field_->selectAll();
    auto* label = new QLabel(u"検索文字列(&N)："_qs, this);
    label->setBuddy(field_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(u"ｷｬﾝｾﾙ"_qs, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field_, 1);
    auto* col = new QVBoxLayout(this);
    col->addLayout(row);
    col->addWidget(buttons);
    field_->setMinimumWidth(240);
}

QString FindDialog::text() const { return field_->text(); }

QStringList without_vertical_faces(const QStringList& faces)
{
    QStringList out;
    for (const QString& f : faces)
        if (!f.startsWith(u'@')) out << f;
    return out;
}

std::optional<QFont> choose_editor_font(const QFont& initial, QWidget* parent)
{
    QFontDialog dlg(initial, parent);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    // When the dialog opens, drop the "@" faces from its family list and
    // select the current face again.
    QTimer::singleShot(0, &dlg, [&dlg] {
        for (QListView* list : dlg.findChildren<QListView*>()) {
            auto* model = qobject_cast<QStringListModel*>(list->model());
            if (!model) continue;
            const QStringList all = model->stringList();
            const QStringList kept = without_vertical_faces(all);
            if (kept.size() == all.size()) continue;
            model->setStringList(kept);
            dlg.setCurrentFont(dlg.currentFont());
        }
    });
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.selectedFont();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(u"バージョン情報"_qs);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(u":/q9dev/q9dev.xpm"_qs));
    auto* lines = new QLabel(u"Q9 マクロ開発環境\nVersion  4.27"_qs, this);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addWidget(lines, 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(rule);
    col->addWidget(buttons);
}

}  // namespace q9dev
