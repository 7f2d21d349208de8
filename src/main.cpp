#include "language.h"
#include "pointerplacer.h"
#include "taboutform.h"
#include "tform1.h"
#include "windowicon.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application id of the desktop entry, metainfo and icon
    // (packaging/): desktops match the window to its menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.petlyanka.Petlyanka"));
    app.setWindowIcon(WindowIcon());
    // Before the windows: their texts are translated as they are built.
    InstallTranslation();

    int status = 0;
    {
        TForm1 Form1;
        // Created second, it reads the version and seeds the shared generator
        // before Form1 is shown and generates the first path. Its parent keeps
        // it over the main window; it is destroyed first, as it was created last.
        TAboutForm AboutForm(&Form1);
        Form1.SetAboutForm(&AboutForm);

        Form1.show();
        status = app.exec();
    }
    // The windows are gone; the application object, and with it the
    // connection to the display server, goes next.
    TPointerPlacer::SettleDisplayConnection();
    return status;
}
