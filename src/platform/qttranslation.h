#pragma once

// Installs Qt's own translation (the words of stock buttons and message
// boxes, the editing menu of text boxes) for the game's language
// (GameLanguage), once; nothing for English, the language Qt is written
// in. The main window shows none of Qt's texts, so this waits until a window
// that does is built, instead of reading the translation file before the
// first frame. Without Qt's translations installed on the system those texts
// stay in English.
void InstallQtTranslation();
