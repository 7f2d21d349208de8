#pragma once

#include <QString>

// Segments per level, and the progress bar's maximum.
inline constexpr int LinesOnLevel = 10;

// Pen width of every segment on level levelNum (0-based): 50 / (levelNum/3 + 1)
// rounded half to even. It reaches 1 at level 98 and 0 at level 297.
int LevelLineWidthFor(int levelNum);

// "Уровень N" with the 1-based number, in the game's language. Taken as
// 64-bit so that the caption of the level after the largest 32-bit level
// number is still right.
QString LevelCaption(long long levelNum);
