// The property dialog's fields and buttons.
#include "property_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "pane_text.h"

namespace q9dev {

namespace {

QSpinBox* number_box(QWidget* parent, bool enabled, int value)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, kPropertyMax);
    // A disabled field is greyed and empty.
    box->setSpecialValueText(enabled ? QString() : QStringLiteral(" "));
    box->setValue(enabled ? std::clamp(value, 0, kPropertyMax) : 0);
    box->setEnabled(enabled);
    return box;
}

QLineEdit* text_edit(QWidget* parent, bool enabled, const std::string& value)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(kPropertyTextChars);
    if (enabled) edit->setText(cp932_qstring(value));
    edit->setEnabled(enabled);
    return edit;
}

}  // namespace

PropertyDialog::PropertyDialog(const Item& item, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(pane_text(q9msg::properties_title));
    setObjectName(QStringLiteral("propertyDialog"));
    const PropertyFields f = property_fields(item.kind);
    const PropertyValues v = property_values(item);
    title_ = text_edit(this, f.title, v.title);
    parameter_ = text_edit(this, f.parameter, v.parameter);
    position_ = number_box(this, f.position, v.position);
    length_ = number_box(this, f.length, v.length);

    auto* form = new QFormLayout(this);
    auto row = [&](const char* label, QWidget* field) {
        auto* l = new QLabel(pane_text(label), this);
        l->setBuddy(field);
        form->addRow(l, field);
    };
    row(q9msg::property_title, title_);
    row(q9msg::property_parameter, parameter_);
    row(q9msg::property_position, position_);
    row(q9msg::property_length, length_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(pane_text(q9msg::button_ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(pane_text(q9msg::button_cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

PropertyValues PropertyDialog::values() const
{
    PropertyValues v;
    if (title_->isEnabled()) v.title = clip_item_text(qstring_cp932(title_->text()));
    if (parameter_->isEnabled()) v.parameter = clip_item_text(qstring_cp932(parameter_->text()));
    if (position_->isEnabled()) v.position = read_unsigned(position_->cleanText().toStdString());
    if (length_->isEnabled()) v.length = read_unsigned(length_->cleanText().toStdString());
    return v;
}

}  // namespace q9dev
