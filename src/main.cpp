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
        // The About window's create handler reads the version (telling the
        // player of a failure now) and seeds the shared generator before
        // Form1 is shown and generates the first path. The window itself is
        // built at the first "?", over the main window, which owns it.
        const QString versionLine = TAboutForm::StartUp();
        Form1.SetAboutFormMaker([versionLine](QWidget *parent) { return new TAboutForm(parent, versionLine); });

        Form1.show();
        status = app.exec();
    }
    // The windows are gone; the application object, and with it the
    // connection to the display server, goes next.
    TPointerPlacer::SettleDisplayConnection();
    return status;
}
