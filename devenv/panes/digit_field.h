// A digits-only number field with up-down arrows, as the property dialog's
// position and length: any run of digits may be typed (read as an unsigned
// decimal, 0 when empty); only the arrows stop at 0 and at their top.
#pragma once
#include <QAbstractSpinBox>

namespace q9dev {

class DigitField : public QAbstractSpinBox {
    Q_OBJECT
public:
    DigitField(int arrow_top, QWidget* parent = nullptr);

    // The leading digits as a number, 0 when there are none.
    int value() const;
    void setValue(int value);
    // Empties the field (a disabled field shows no number).
    void clearText();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int arrow_top_;
};

}  // namespace q9dev
