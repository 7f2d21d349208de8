#pragma once

#include <QString>
#include <QStringList>

// The languages the game speaks: Russian, in which its texts are written,
// and English, its one translation (src/translations/petlyanka_en.ts,
// compiled into the program).
inline constexpr char SourceLanguage[] = "ru";
inline constexpr char FallbackLanguage[] = "en";

// The first of `uiLanguages` (the player's languages, most wanted first, as
// QLocale::uiLanguages names them) that the game speaks: "ru" or "en".
// English when it speaks none of them; Russian when they name no language at
// all (none, or only the C or POSIX locale).
QString ChooseLanguage(const QStringList &uiLanguages);

// The language of this run, chosen once from QLocale::system().uiLanguages():
// on Linux the first non-empty of LANGUAGE (a colon-separated list), LC_ALL,
// LC_MESSAGES and LANG; on Windows the display language.
QString GameLanguage();

// Installs the game's translation for GameLanguage(), once; nothing for
// Russian, the source. Must come before the windows are built: their texts
// are translated as they are made. Qt's own texts follow the same language
// (InstallQtTranslation).
void InstallTranslation();

// Loads the translation file `name` (".qm" may be left off) from `directory`
// and installs it for as long as the application lives. False when there is
// no such file.
bool InstallTranslator(const QString &name, const QString &directory);

// Installs Qt's own translation (the words of stock buttons and message
// boxes, the editing menu of text boxes) for the game's language
// (GameLanguage), once; nothing for English, the language Qt is written
// in. The main window shows none of Qt's texts, so this waits until a window
// that does is built, instead of reading the translation file before the
// first frame. Without Qt's translations installed on the system those texts
// stay in English.
void InstallQtTranslation();
