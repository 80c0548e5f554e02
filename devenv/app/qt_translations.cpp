// Qt's Japanese catalogue, found where this Qt keeps its translations.
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace q9dev {

namespace {

// The catalogue of the Qt modules q9dev uses (Core, Gui, Widgets).
constexpr char kQtCatalogue[] = "qtbase_ja";

}  // namespace

bool install_qt_translations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QString::fromLatin1(kQtCatalogue), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace q9dev
