#pragma once

#include "field.h"
#include "level.h"
#include "path.h"
#include "random.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Fixtures shared by the benchmarks: whole levels made by the real generator
// on a field laid out like the main window's, and pointer positions sorted by
// what the game step will find under them.
namespace bench {

// The main window's design layout at 96 dpi; a larger field keeps the Start
// button where it is, as the anchors do when the window grows.
inline PathGeometry GeometryFor(QSize field)
{
    return PathGeometry{QRect(374, 89, 75, 39), QRect(QPoint(8, 25), field)};
}

// A complete level: LinesOnLevel segments of levelNum's width (0-based).
inline TLines FullLevel(int levelNum, QSize field, std::uint64_t seed)
{
    RandSeed(seed);
    TLines lines;
    QPoint last(-500, -500);
    const PathGeometry geometry = GeometryFor(field);
    for (int i = 0; i < LinesOnLevel; ++i)
        AddLine(lines, geometry, LevelLineWidthFor(levelNum), last);
    return lines;
}

enum class Where { OnPath, BesidePath, Ground };

// Up to `count` positions of one kind, spread evenly in scan order over the
// field, so consecutive movements land near each other as a real pointer's do
// while still covering the whole picture.
inline std::vector<QPoint> PositionsOf(const Field &field, Where where, int count = 1024)
{
    std::vector<QPoint> all;
    const QSize size = field.Size();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb c = field.Pixel(x, y);
            bool match = false;
            switch (where) {
            case Where::OnPath:
                match = c == PathColor;
                break;
            case Where::BesidePath:
                match = c == FieldColor && field.IsPath(x, y);
                break;
            case Where::Ground:
                match = c == FieldColor && !field.IsPath(x, y);
                break;
            }
            if (match)
                all.emplace_back(x, y);
        }
    std::vector<QPoint> picked;
    if (all.empty())
        return picked;
    const size_t step = all.size() > static_cast<size_t>(count) ? all.size() / count : 1;
    for (size_t i = 0; i < all.size() && picked.size() < static_cast<size_t>(count); i += step)
        picked.push_back(all[i]);
    return picked;
}

inline const char *NameOf(Where where)
{
    switch (where) {
    case Where::OnPath:
        return "path";
    case Where::BesidePath:
        return "beside";
    case Where::Ground:
        return "ground";
    }
    return "?";
}

} // namespace bench
