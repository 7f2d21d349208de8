// Checks shared by the tests that drive the main window through long or
// extreme sessions: the game's rules as observable state, and the promise
// that what the play field shows is what the game reads back.
#pragma once

#include "level.h"
#include "pathcheck.h"
#include "tform1.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

namespace gamecheck {

// The rules every state of the main window obeys, settled or mid-animation.
// Returns what is broken, or an empty string.
inline QString violation(const TForm1 &w)
{
    const TLines &lines = w.lines();
    if (lines.empty())
        return QStringLiteral("the level has no segment");
    if (w.levelLineWidth() != LevelLineWidthFor(w.levelNum()))
        return QStringLiteral("width %1 on level %2").arg(w.levelLineWidth()).arg(w.levelNum());
    // The first segment starts under the Start button's centre, which keeps
    // its place whatever the window's size.
    const QRect sb = w.StartBtn->geometry();
    const QPoint start(sb.width() / 2 + sb.left() - w.GameBox->x(), sb.height() / 2 + sb.top() - w.GameBox->y());
    if (QPoint(lines[0].X1, lines[0].Y1) != start)
        return QStringLiteral("segment 0 starts at %1,%2").arg(lines[0].X1).arg(lines[0].Y1);
    const int h = w.levelLineWidth() / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TLine &s = lines[i];
        if (s.Width != w.levelLineWidth())
            return QStringLiteral("segment %1 has width %2 on a level of width %3").arg(i).arg(s.Width).arg(w.levelLineWidth());
        const QSize made = w.fieldSizeAt(int(i));
        if (!(h < s.X2 && s.X2 < made.width() - h && h < s.Y2 && s.Y2 < made.height() - h))
            return QStringLiteral("segment %1 ends at %2,%3, outside the %4x%5 field less %6")
                .arg(i).arg(s.X2).arg(s.Y2).arg(made.width()).arg(made.height()).arg(h);
        if (i == 0)
            continue;
        // Both start coordinates are rounded from a point on an earlier
        // segment, so the start lies within half a diagonal pixel of it.
        bool onEarlier = false;
        for (size_t j = 0; j < i && !onEarlier; ++j)
            onEarlier = pathcheck::distanceToSegment(QPointF(s.X1, s.Y1), lines[j]) <= 0.7072;
        if (!onEarlier)
            return QStringLiteral("segment %1 starts at %2,%3, on no earlier segment").arg(i).arg(s.X1).arg(s.Y1);
    }
    if (w.lastPoint() != QPoint(lines.back().X2, lines.back().Y2))
        return QStringLiteral("the last point is not the prize");

    const int progress = w.ProgressBar1->value();
    const int done = int(lines.size()) - 1;
    if (w.ProgressBar1->maximum() != LinesOnLevel || progress < 0 || progress > LinesOnLevel)
        return QStringLiteral("progress %1 of %2").arg(progress).arg(w.ProgressBar1->maximum());
    // The bar counts the prizes reached; it runs one ahead only for the last
    // prize, while the next level's caption flies in.
    const bool completing = progress == LinesOnLevel && done + 1 == LinesOnLevel && !w.levelStarted()
        && w.captionRunning();
    if (progress != done && !completing)
        return QStringLiteral("progress %1 with %2 segments").arg(progress).arg(lines.size());
    // Between events the prize is at full size, unless it is growing in.
    if (!w.prizeGrowing() && !(w.prizeRatio() > 0.99 && w.prizeRatio() <= 1.0))
        return QStringLiteral("prize ratio %1 between events").arg(w.prizeRatio());

    if (!w.animationRunning()) {
        if (w.StartBtn->isVisibleTo(&w) == w.levelStarted())
            return QStringLiteral("Start button %1 while play is %2")
                .arg(w.StartBtn->isVisibleTo(&w) ? "shown" : "hidden", w.levelStarted() ? "armed" : "disarmed");
        if (w.LevelLabel->text() != LevelCaption(w.levelNum()))
            return QStringLiteral("caption \"%1\" on level %2").arg(w.LevelLabel->text()).arg(w.levelNum());
    }
    return {};
}

// Show counters are drawn among the least shown, so they never spread.
inline QString countersViolation(const std::vector<int> &counters)
{
    if (counters.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(counters.begin(), counters.end());
    if (*hi - *lo > 1)
        return QStringLiteral("show counters range from %1 to %2").arg(*lo).arg(*hi);
    return {};
}

// Compares every device pixel of a picture of the play field, at its device
// pixel ratio, with the field pixel the game tests there (the pixel the
// pointer names: both coordinates divided by the ratio and floored).
// Returns the first difference, or an empty string.
inline QString fieldMismatch(const QImage &picture, TGameBox *box)
{
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    const qreal dpr = shown.devicePixelRatio();
    const QSize expected = (QSizeF(box->size()) * dpr).toSize();
    if (shown.size() != expected)
        return QStringLiteral("a picture of %1x%2, expected %3x%4")
            .arg(shown.width()).arg(shown.height()).arg(expected.width()).arg(expected.height());
    const Field &f = box->field();
    std::vector<int> column(size_t(shown.width()));
    for (int px = 0; px < shown.width(); ++px)
        column[size_t(px)] = int(std::floor(px / dpr));
    for (int py = 0; py < shown.height(); ++py) {
        const int y = int(std::floor(py / dpr));
        const auto *row = reinterpret_cast<const QRgb *>(shown.constScanLine(py));
        for (int px = 0; px < shown.width(); ++px)
            if (row[px] != f.Pixel(column[size_t(px)], y))
                return QStringLiteral("device pixel %1,%2 at ratio %3 shows %4, the game tests %5")
                    .arg(px).arg(py).arg(dpr).arg(row[px], 8, 16).arg(f.Pixel(column[size_t(px)], y), 8, 16);
    }
    return {};
}

// Renders `region` of the window (window coordinates, its edges on whole
// device pixels) as the window's backing store is painted: at the screen's
// ratio, with the field at its place in the window and clipped to the region.
// Within the region every device pixel of the field shows the field pixel the
// pointer names there (its window position divided by the ratio, less the
// field's place, floored); outside it, none is painted. Returns the first
// difference, or an empty string.
inline QString shownInWindowMismatch(QWidget *window, TGameBox *box, const QRegion &region)
{
    constexpr QRgb Untouched = 0xFF123456;
    const qreal dpr = window->devicePixelRatioF();
    QImage shown((QSizeF(window->size()) * dpr).toSize(), QImage::Format_RGB32);
    shown.setDevicePixelRatio(dpr);
    shown.fill(Untouched);
    window->render(&shown, region.boundingRect().topLeft(), region);
    QRegion repainted;
    for (const QRect &r : region)
        repainted += QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toRect();
    const QPoint place = box->mapTo(window, QPoint(0, 0));
    const Field &f = box->field();
    for (int py = 0; py < shown.height(); ++py) {
        const int y = int(std::floor(py / dpr)) - place.y();
        const auto *row = reinterpret_cast<const QRgb *>(shown.constScanLine(py));
        for (int px = 0; px < shown.width(); ++px) {
            const int x = int(std::floor(px / dpr)) - place.x();
            const QRgb tested = f.Pixel(x, y);
            if (tested == OutsideColor)
                continue; // another widget's pixel
            const QRgb expected = repainted.contains(QPoint(px, py)) ? tested : Untouched;
            if (row[px] != expected)
                return QStringLiteral("window device pixel %1,%2 (field %3,%4) at ratio %5 shows %6, expected %7")
                    .arg(px).arg(py).arg(x).arg(y).arg(dpr).arg(row[px], 8, 16).arg(expected, 8, 16);
        }
    }
    return {};
}

// The play field grabbed at the screen's device pixel ratio (painted afresh
// for the grab), compared as above.
inline QString shownFieldMismatch(TGameBox *box)
{
    return fieldMismatch(box->grab().toImage(), box);
}

// A position on the ground, off the path, well inside the field; (-1, -1)
// when the path covers it all.
inline QPoint groundPixel(const Field &f)
{
    for (int y = 5; y < f.Size().height() - 5; y += 7)
        for (int x = 5; x < f.Size().width() - 5; x += 7)
            if (f.Judge(x, y) == MoveVerdict::OffPath)
                return {x, y};
    return {-1, -1};
}

} // namespace gamecheck
