/*
 * Requests Qt's own translation for the game's language, at most once per run.
 */
#include "qttranslation.h"

#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

void InstallQtTranslation()
{
    static bool tried = false;
    // A call made before the application exists leaves `tried` unset, so a later one can still go
    // through.
    if (tried || !QCoreApplication::instance())
        return;
    tried = true;
    const QString language = GameLanguage();
    if (language == QLatin1String(FallbackLanguage))
        return;
    InstallTranslator(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
