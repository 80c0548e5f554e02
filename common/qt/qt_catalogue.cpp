// Qt's Japanese catalogue, found where this Qt keeps its translations.
#include "qt_catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace q9 {

namespace {

// The catalogue of the Qt modules the programs use (Core, Gui, Widgets).
constexpr char kQtCatalogue[] = "qtbase_ja";

}  // namespace

QTranslator* install_qt_japanese(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QString::fromLatin1(kQtCatalogue), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

}  // namespace q9
