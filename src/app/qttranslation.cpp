/*
 * Loads Qt's Chinese texts through a translator that the application owns.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ormolan {

bool LoadQtTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // As a child of the application, an unused translator would otherwise stay in memory until
        // the program ends.
        delete translator;
        return false;
    }
    return true;
}

}  // namespace ormolan
