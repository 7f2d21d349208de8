#include "level.h"

#include "rounding.h"

#include <QCoreApplication>

int LevelLineWidthFor(int levelNum)
{
    // Real division as in the rule; levelNum is never negative in play, but a
    // negative one must not divide by zero at -3 or give a negative width.
    const double denominator = levelNum / 3.0 + 1.0;
    if (denominator <= 1.0)
        return 50;
    return static_cast<int>(RoundHalfEven(50.0 / denominator));
}

QString LevelCaption(long long levelNum)
{
    // Shown on the main window, so translated with its texts.
    //: The level caption at the main window's top left; %1 is the level
    //: number, up to 10 digits.
    return QCoreApplication::translate("TForm1", "Уровень %1").arg(levelNum + 1);
}
