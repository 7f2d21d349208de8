#include "random.h"
#include "tform1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    TForm1 Form1;
    Randomize();

    Form1.show();
    return app.exec();
}
