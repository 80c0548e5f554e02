// The property dialog's fields and buttons.
#include "property_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "digit_field.h"
#include "pane_text.h"
#include "title_width.h"

namespace q9dev {

namespace {

// Builds the property dialog of one bar item and reads the entries back. The item's kind decides
// which of the four fields are enabled, and values() later relies on that same enabled state to
// choose what it reads. Texts are converted from CP932 for display and back again on reading. The
// item is only read during construction, so the caller has to apply values() itself after OK.
DigitField* number_field(QWidget* parent, bool enabled, int value)
{
    auto* field = new DigitField(kPropertyMax, parent);
    // A disabled field is greyed and empty; an enabled one shows the item's
    // value as it is, even beyond the arrows' top.
    if (enabled)
        field->setValue(value);
    else
        field->clearText();
    field->setEnabled(enabled);
    return field;
}

QLineEdit* text_edit(QWidget* parent, bool enabled, const std::string& value)
{
    auto* edit = new QLineEdit(parent);
    // This limit counts UTF-16 units, while item texts are CP932 bytes, where one character can
    // take two. values() therefore clips again after converting. Being set before the text, the
    // limit also cuts a longer stored title.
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
    position_ = number_field(this, f.position, v.position);
    length_ = number_field(this, f.length, v.length);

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
    // Only the captions are replaced; the buttons keep their standard roles, which is what makes
    // accepted and rejected fire.
    buttons->button(QDialogButtonBox::Ok)->setText(pane_text(q9msg::button_ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(pane_text(q9msg::button_cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // The fields alone would leave the frame too narrow for the title.
    setMinimumWidth(title_bar_width(*this));
}

PropertyValues PropertyDialog::values() const
{
    // Fields that are disabled are skipped, so their members keep the defaults of PropertyValues.
    PropertyValues v;
    if (title_->isEnabled()) v.title = clip_item_text(qstring_cp932(title_->text()));
    if (parameter_->isEnabled()) v.parameter = clip_item_text(qstring_cp932(parameter_->text()));
    if (position_->isEnabled()) v.position = position_->value();
    if (length_->isEnabled()) v.length = length_->value();
    return v;
}

}  // namespace q9dev
