#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString ChooseLanguage(const QStringList &uiLanguages)
{
    bool namedOther = false;
    for (const QString &name : uiLanguages) {
        switch (QLocale(name).language()) {
        case QLocale::Russian:
            return QString::fromLatin1(SourceLanguage);
        case QLocale::English:
            return QString::fromLatin1(FallbackLanguage);
        // The C and POSIX locales name no language: the player has chosen none.
        case QLocale::C:
            break;
        default:
            namedOther = true;
            break;
        }
    }
    // A player who reads neither of the game's languages is likelier to read
    // English; one who named no language at all gets the game's own.
    return QString::fromLatin1(namedOther ? FallbackLanguage : SourceLanguage);
}

QString GameLanguage()
{
    static const QString language = ChooseLanguage(QLocale::system().uiLanguages());
    return language;
}

void InstallTranslation()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    const QString language = GameLanguage();
    if (language == QLatin1String(SourceLanguage))
        return;
    // A resource of the program (qt_add_translations): missing, the build is
    // broken, not a package, and the game speaks Russian.
    InstallTranslator(QStringLiteral("petlyanka_") + language, QStringLiteral(":/i18n"));
}

bool InstallTranslator(const QString &name, const QString &directory)
{
    // Owned by the application, so it goes with it.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, directory))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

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
