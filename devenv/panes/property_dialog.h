// The property dialog of one dialog-bar item: title, parameter, position and
// length, each enabled as the item's kind allows.
#pragma once
#include <QDialog>

#include "designer_edit.h"

class QLineEdit;

namespace q9dev {

class DigitField;

class PropertyDialog : public QDialog {
    Q_OBJECT
public:
    PropertyDialog(const Item& item, QWidget* parent);

    // The values as OK reads them (disabled fields empty or 0).
    PropertyValues values() const;

    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* parameterEdit() const { return parameter_; }
    DigitField* positionBox() const { return position_; }
    DigitField* lengthBox() const { return length_; }

private:
    QLineEdit* title_;
    QLineEdit* parameter_;
    DigitField* position_;
    DigitField* length_;
};

}  // namespace q9dev
