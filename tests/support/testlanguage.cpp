// Linked into every widget test: the test speaks the language its
// environment names (CTest sets LANGUAGE for each run), chosen and installed
// as the game does at start-up, before any window is built.
#include "language.h"

#include <QCoreApplication>

namespace {

void installGameTranslation()
{
    InstallTranslation();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installGameTranslation)
