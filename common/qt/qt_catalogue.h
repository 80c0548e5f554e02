// Qt's own texts (standard buttons, file and font dialogs) in Japanese, as
// every other text of the window programs.
#pragma once

class QCoreApplication;
class QTranslator;

namespace q9 {

// Loads Qt's Japanese catalogue from the folder Qt keeps its translations in
// (Debian's qt6-translations-l10n) and installs it into `app`, whatever the
// session's language. The translator belongs to `app`; nullptr when the
// catalogue is not there, and Qt's texts then stay English.
QTranslator* install_qt_japanese(QCoreApplication& app);

}  // namespace q9
