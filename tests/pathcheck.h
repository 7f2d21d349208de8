// What the tests know of the path and its picture without a window: how far a
// point lies from a segment, and how a pointer can walk the field from where
// it stands to the prize. Shared by the logic tests and the widget tests, so
// it needs nothing but the game library.
#pragma once

#include "field.h"
#include "path.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace pathcheck {

// Distance from p to the segment a-b, in pixels.
inline double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

inline double distanceToSegment(QPointF p, const TLine &s)
{
    return distanceToSegment(p, QPointF(s.X1, s.Y1), QPointF(s.X2, s.Y2));
}

// How a pointer moving pixel by pixel may step: a real one also moves
// diagonally; four-way steps are the stricter demand on the picture.
enum class Steps { FourWay, EightWay };

// A shortest walk of single-pixel steps from `from` to a prize pixel whose
// every step the game judges on the path (the prize pixel last); empty when
// there is none. `from` itself need not be path: only where the pointer goes
// is judged.
//
// The search heads for the red first (A*, with the distance to the box
// around the red pixels as its estimate), so it looks at the part of the
// path between the pointer and the prize rather than at all of it: the
// monkey asks for a walk at every prize.
inline QList<QPoint> routeToPrize(const Field &f, QPoint from, Steps steps = Steps::EightWay)
{
    const int w = f.Size().width(), h = f.Size().height();
    if (from.x() < 0 || from.y() < 0 || from.x() >= w || from.y() >= h)
        return {};
    QRect red;
    const QImage &codes = f.Codes();
    for (int y = 0; y < h; ++y) {
        const uchar *row = codes.constScanLine(y);
        const auto *first = static_cast<const uchar *>(std::memchr(row, PrizeCode, size_t(w)));
        if (!first)
            continue;
        int last = w - 1;
        while (row[last] != PrizeCode)
            --last;
        red |= QRect(int(first - row), y, last - int(first - row) + 1, 1);
    }
    if (red.isEmpty())
        return {};
    const auto estimate = [&red, steps](int x, int y) {
        const int dx = std::max({red.left() - x, 0, x - red.right()});
        const int dy = std::max({red.top() - y, 0, y - red.bottom()});
        return steps == Steps::EightWay ? std::max(dx, dy) : dx + dy;
    };

    // Kept from call to call, a walk is asked for often: clearing buffers of
    // the field's size would cost more than the search. A pixel's entries
    // count only when they carry this call's stamp.
    // Eight bytes a pixel, the way back as the step that led there.
    enum : quint8 { Path, Prize, Off };
    struct Pixel
    {
        int cost = 0;
        quint16 stamp = 0;
        quint8 verdict = Off;
        quint8 step = 0; // (dy + 1) * 3 + (dx + 1) of the step onto it
    };
    thread_local std::vector<Pixel> pixels;
    thread_local quint16 stamp = 0;
    const size_t n = size_t(w) * size_t(h);
    if (pixels.size() < n || ++stamp == 0) {
        pixels.assign(std::max(n, pixels.size()), Pixel());
        stamp = 1;
    }
    using Entry = std::pair<int, int>; // estimated length through it, pixel
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int start = from.y() * w + from.x();
    // The start is where the pointer is, judged or not.
    pixels[size_t(start)] = Pixel{0, stamp, Path, 4};
    open.push({estimate(from.x(), from.y()), start});
    while (!open.empty()) {
        const auto [through, i] = open.top();
        open.pop();
        const Pixel &at = pixels[size_t(i)];
        const int px = i % w, py = i / w;
        if (through != at.cost + estimate(px, py))
            continue; // reached again by a shorter walk since
        if (i != start && at.verdict == Prize) {
            QList<QPoint> route;
            for (QPoint p(px, py); p != from;) {
                route.prepend(p);
                const int step = pixels[size_t(p.y()) * size_t(w) + size_t(p.x())].step;
                p -= QPoint(step % 3 - 1, step / 3 - 1);
            }
            return route;
        }
        const int next = at.cost + 1;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (steps == Steps::FourWay && dx != 0 && dy != 0))
                    continue;
                const int qx = px + dx, qy = py + dy;
                if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                    continue;
                Pixel &q = pixels[size_t(qy) * size_t(w) + size_t(qx)];
                if (q.stamp != stamp) {
                    const MoveVerdict v = f.Judge(qx, qy);
                    q = Pixel{INT_MAX, stamp,
                              quint8(v == MoveVerdict::Prize ? Prize : v == MoveVerdict::OnPath ? Path : Off), 4};
                }
                if (q.verdict == Off || next >= q.cost)
                    continue;
                q.cost = next;
                q.step = quint8((dy + 1) * 3 + (dx + 1));
                open.push({next + estimate(qx, qy), qy * w + qx});
            }
    }
    return {};
}

} // namespace pathcheck
