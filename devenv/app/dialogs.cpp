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

#include "cp932_text.h"
#include "devenv_text_msg.h"

namespace q9dev {
namespace {

// Builds the Find and About dialogs and runs the font chooser, with q9dev's own CP932 texts
// converted for Qt by text_of. FindDialog only collects a text, which its caller reads after the
// dialog is accepted; the font chooser runs its dialog itself and hands back the result.
QString text_of(const char* cp932) { return QString::fromStdString(cp932_to_utf8(cp932)); }

}  // namespace

FindDialog::FindDialog(const QString& text, QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(this))
{
    setWindowTitle(text_of(q9msg::find_title));
    field_->setMaxLength(kMaxFindText);
    field_->setText(text);
    // With the old text selected, typing replaces it at once.
    field_->selectAll();
    auto* label = new QLabel(text_of(q9msg::find_label), this);
    label->setBuddy(field_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(text_of(q9msg::button_cancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field_, 1);
    auto* col = new QVBoxLayout(this);
    // The row was made without a parent; addLayout hands it to the dialog's own layout.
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
    // The zero timer below fires inside exec's event loop, once the dialog runs. As the timer's
    // context, dlg also cancels the call if it is destroyed first.
    QFontDialog dlg(initial, parent);
    // The list can only be filtered in Qt's own dialog; a native one has no child widgets to find.
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    // When the dialog opens, drop the "@" faces from its family list and
    // select the current face again.
    QTimer::singleShot(0, &dlg, [&dlg] {
        // The dialog has more than one list, and the family list is not singled out: each string
        // list is filtered, and one without "@" names is left alone.
        for (QListView* list : dlg.findChildren<QListView*>()) {
            auto* model = qobject_cast<QStringListModel*>(list->model());
            if (!model) continue;
            const QStringList all = model->stringList();
            const QStringList kept = without_vertical_faces(all);
            if (kept.size() == all.size()) continue;
            // Resets the model, which loses the view's selection; hence the font is set again
            // afterwards.
            model->setStringList(kept);
            dlg.setCurrentFont(dlg.currentFont());
        }
    });
    // Nothing is returned on Cancel, so the caller can keep its old font.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.selectedFont();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(text_of(q9msg::about_title));
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(u":/q9dev/q9dev.xpm"_qs));
    auto* lines = new QLabel(text_of(q9msg::about_lines), this);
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
