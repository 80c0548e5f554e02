// The small dialogs of q9dev: Find, the font chooser and About.
#pragma once
#include <QDialog>
#include <QFont>
#include <optional>

class QLineEdit;

namespace q9dev {

// "文字列の検索": one field of up to 80 characters, OK and Cancel.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxFindText = 80;
    FindDialog(const QString& text, QWidget* parent);
    QString text() const;

private:
    QLineEdit* field_;
};

// The font dialog, without the vertical-writing ("@") faces in its list.
// Returns the chosen font, or nothing when cancelled.
std::optional<QFont> choose_editor_font(const QFont& initial, QWidget* parent);

// Removes the names that begin with '@' from a face list.
QStringList without_vertical_faces(const QStringList& faces);

// "バージョン情報": the program icon, two lines and OK.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};

}  // namespace q9dev
