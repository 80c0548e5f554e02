// Qt's own texts in Japanese: the standard buttons and the file dialog.
#pragma once
#include <QCoreApplication>
#include <QTranslator>

namespace q9setup {

// Qt's catalogue of its own texts, in the folder of translations Qt was
// installed with (Debian's qt6-translations-l10n).
inline constexpr const char* kQtCatalogue = "qtbase_ja";

// Loads and installs the catalogue, whatever the session's language: every
// other text of the program is Japanese. The translator belongs to app;
// nullptr when the catalogue is not there (Qt's English texts stay).
QTranslator* load_qt_japanese(QCoreApplication& app);

}  // namespace q9setup
