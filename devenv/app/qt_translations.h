// Qt's own texts (standard buttons, file and font dialogs) in Japanese, as
// every other text of q9dev.
#pragma once

class QCoreApplication;

namespace q9dev {

// Loads Qt's Japanese translations from Qt's translations folder into the
// application, whatever the user's locale. False when they are not
// installed; Qt's texts then stay English.
bool install_qt_translations(QCoreApplication& app);

}  // namespace q9dev
