#include "qttranslation.h"

#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

void InstallQtTranslation()
{
    static bool tried = false;
    if (tried || !QCoreApplication::instance())
        return;
    tried = true;
    const QString language = GameLanguage();
    if (language == QLatin1String(FallbackLanguage))
        return;
    const QString name = QStringLiteral("qtbase_") + language;
    // A Qt linked into the program (the Windows build) has no folder of
    // translations on the player's machine; the program carries its own.
    if (!InstallTranslator(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        InstallTranslator(name, QStringLiteral(":/i18n"));
}
