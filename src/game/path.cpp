#include "path.h"

#include "random.h"
#include "rounding.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int MinPrizeMove = 50;

// The path's angles through the FPU's own arc tangent and sine-cosine
// instructions where there is one (x86, x86-64): the C library's double
// versions read large tables that cost about 300 kB of resident memory from
// the first path on, nearly a fifth of all the game adds to a window with one
// label. Both are computed in extended precision and rounded once to double;
// the angles stay within a few radians, where the FPU's argument reduction is
// exact enough that the rounded pixel coordinates are those of the C library.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
double ArcTangent(double x)
{
    long double angle;
    // fpatan: atan(st1 / st0), with x over 1.
    asm("fld1\n\tfpatan" : "=t"(angle) : "0"(static_cast<long double>(x)));
    return static_cast<double>(angle);
}

void SineCosine(double angle, double &sine, double &cosine)
{
    long double s, c;
    asm("fsincos" : "=t"(c), "=u"(s) : "0"(static_cast<long double>(angle)));
    sine = static_cast<double>(s);
    cosine = static_cast<double>(c);
}
#else
double ArcTangent(double x) { return std::atan(x); }
void SineCosine(double angle, double &sine, double &cosine)
{
    sine = std::sin(angle);
    cosine = std::cos(angle);
}
#endif

struct Candidate
{
    int X1, Y1, X2, Y2;
};

Candidate DrawCandidate(const TLines &lines, int n, const PathGeometry &g)
{
    Candidate c{};
    double alphaOldLine = 0.0;
    if (n == 0) {
        c.X1 = g.StartBtn.width() / 2 + g.StartBtn.left() - g.GameBox.left();
        c.Y1 = g.StartBtn.height() / 2 + g.StartBtn.top() - g.GameBox.top();
    } else {
        const TLine &old = lines[Random(n)];
        const int oldDX = old.X2 - old.X1;
        const int oldDY = old.Y2 - old.Y1;
        // The one-argument arc tangent: the angle of the segment's line, not
        // of its direction, so a branch may turn either way off it.
        alphaOldLine = oldDX == 0 ? std::numbers::pi * 0.5
                                  : ArcTangent(static_cast<double>(oldDY) / oldDX);
        const double dx = oldDX;
        const double dy = oldDY;
        const auto oldLineLength = static_cast<int>(RoundHalfEven(std::sqrt(dx * dx + dy * dy)));
        const int connectionPoint = Random(oldLineLength);
        // A zero-length segment (only ever made by the small-field fallback)
        // has nothing to branch along; start on its single point.
        const double k = oldLineLength > 0 ? static_cast<double>(connectionPoint) / oldLineLength : 0.0;
        c.X1 = static_cast<int>(RoundHalfEven(dx * k + old.X1));
        c.Y1 = static_cast<int>(RoundHalfEven(dy * k + old.Y1));
    }

    double alphaNewLine = (Random(100) + 40) * std::numbers::pi / 180.0;
    if (Random(2) > 0)
        alphaNewLine = -alphaNewLine;
    alphaNewLine += alphaOldLine;

    const int newLineLength = n * 15 + 80 + Random((n + 2) * 30);
    double sine, cosine;
    SineCosine(alphaNewLine, sine, cosine);
    c.X2 = c.X1 + static_cast<int>(RoundHalfEven(cosine * newLineLength));
    c.Y2 = c.Y1 + static_cast<int>(RoundHalfEven(sine * newLineLength));
    return c;
}

bool InsideMargin(const PathGeometry &g, int levelLineWidth, int x2, int y2)
{
    const int h = levelLineWidth / 2;
    return h < x2 && x2 < g.GameBox.width() - h && h < y2 && y2 < g.GameBox.height() - h;
}

} // namespace

bool AcceptsEnd(const PathGeometry &geometry, int levelLineWidth, QPoint lastPoint, int x2, int y2)
{
    // 64-bit differences: LastPoint starts at -500 and coordinates are
    // arbitrary ints, which must not overflow in the subtraction.
    return InsideMargin(geometry, levelLineWidth, x2, y2)
        && std::llabs(static_cast<long long>(x2) - lastPoint.x()) > MinPrizeMove
        && std::llabs(static_cast<long long>(y2) - lastPoint.y()) > MinPrizeMove;
}

int AddLine(TLines &lines, const PathGeometry &geometry, int levelLineWidth, QPoint &lastPoint)
{
    const int n = static_cast<int>(lines.size());
    for (int attempt = 1;; ++attempt) {
        const Candidate c = DrawCandidate(lines, n, geometry);
        const bool accepted = attempt <= AddLineAttemptLimit
            ? AcceptsEnd(geometry, levelLineWidth, lastPoint, c.X2, c.Y2)
            : InsideMargin(geometry, levelLineWidth, c.X2, c.Y2);
        if (accepted || attempt >= 2 * AddLineAttemptLimit) {
            TLine line{c.X1, c.Y1, c.X2, c.Y2, levelLineWidth};
            if (!accepted) {
                // No candidate fits this field: end the segment at the field's
                // centre, which lies strictly inside the margin whenever the
                // field has an inside at all.
                line.X2 = geometry.GameBox.width() / 2;
                line.Y2 = geometry.GameBox.height() / 2;
            }
            lines.push_back(line);
            lastPoint = QPoint(line.X2, line.Y2);
            return attempt;
        }
    }
}
