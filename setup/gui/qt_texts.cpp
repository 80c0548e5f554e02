// Installing Qt's Japanese catalogue.
#include "qt_texts.h"

#include <QLibraryInfo>

namespace q9setup {

QTranslator* load_qt_japanese(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QString::fromLatin1(kQtCatalogue), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    // The application already owns the translator as its parent; deleting it here frees it at once
    // instead of keeping an unused one until exit.
    delete translator;
    return nullptr;
}

}  // namespace q9setup
