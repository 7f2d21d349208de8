#include "windowicon.h"

#include <QTest>

// The window icon is compiled in as pixels, made from the desktop entry's PNG by
// packaging/icons/render-icons.sh. The two must not drift apart: a desktop
// shows one in its menu and the other on the window.
class TestWindowIcon : public QObject
{
    Q_OBJECT
private slots:
    void sameImageAsTheDesktopIcon();
    void handedOnUnconverted();
};

void TestWindowIcon::sameImageAsTheDesktopIcon()
{
    const QIcon icon = WindowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(64, 64)});

    QImage png(QStringLiteral(ICON_PNG));
    QVERIFY(!png.isNull());
    png = png.convertToFormat(QImage::Format_ARGB32);
    const QImage shown = icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), png.size());
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            const QRgb want = png.pixel(x, y);
            const QRgb got = shown.pixel(x, y);
            // Fully transparent pixels may differ in their hidden colour.
            if (qAlpha(want) == 0 && qAlpha(got) == 0)
                continue;
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                     .arg(x).arg(y).arg(got, 8, 16, QChar(u'0')).arg(want, 8, 16, QChar(u'0'))));
        }
    }
}

// X11 and Wayland take the icon as ARGB32. Any other format is converted on
// the way, and the conversion starts Qt's thread pool before the first frame.
void TestWindowIcon::handedOnUnconverted()
{
    QCOMPARE(WindowIcon().pixmap(64, 64).toImage().format(), QImage::Format_ARGB32);
}

QTEST_MAIN(TestWindowIcon)
#include "test_windowicon.moc"
