#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

// One empty 640 x 480 window. With --label the window also shows one line of
// text, for comparison: drawing any text loads the system's font stack.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("petlyanka-minimal"));
    window.resize(640, 480);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        new QLabel(QStringLiteral("Уровень 1"), &window);
    window.show();
    return app.exec();
}
