// The digits-only field: the line edit takes digits alone, the arrows step
// the number read from it and hold it between 0 and their top.
#include "digit_field.h"

#include <QLineEdit>
#include <algorithm>

#include "designer_edit.h"

namespace q9dev {

DigitField::DigitField(int arrow_top, QWidget* parent) : QAbstractSpinBox(parent), arrow_top_(arrow_top) {}

int DigitField::value() const { return read_unsigned(text().toStdString()); }

void DigitField::setValue(int value) { lineEdit()->setText(QString::number(std::max(value, 0))); }

void DigitField::clearText() { lineEdit()->clear(); }

void DigitField::stepBy(int steps)
{
    const int64_t next = std::clamp<int64_t>(int64_t(value()) + steps, 0, arrow_top_);
    setValue(int(next));
    selectAll();
}

QValidator::State DigitField::validate(QString& input, int&) const
{
    for (QChar c : input)
        if (c < u'0' || c > u'9') return QValidator::Invalid;
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled DigitField::stepEnabled() const
{
    if (!isEnabled() || isReadOnly()) return StepNone;
    StepEnabled enabled = StepNone;
    const int v = value();
    if (v < arrow_top_) enabled |= StepUpEnabled;
    if (v > 0) enabled |= StepDownEnabled;
    return enabled;
}

}  // namespace q9dev
