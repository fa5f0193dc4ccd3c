/*
 * Loads Qt's Chinese texts into a translator parented to the application, so it lives as long as
 * the application.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslation {

bool install(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Chinese translation (qtbase_zh_CN.qm) was not found; standard dialogs stay in English");
        // A translator that failed to load is freed rather than left under the application.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}
