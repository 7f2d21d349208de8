#include "random.h"
#include "tform1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application id of the desktop entry, metainfo and icon
    // (packaging/): desktops match the window to its menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.petlyanka.Petlyanka"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/io.github.petlyanka.Petlyanka.png")));

    TForm1 Form1;
    Randomize();

    Form1.show();
    return app.exec();
}
