#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

// One straight segment of the path, in play-field pixels.
struct TLine
{
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    int Width = 0; // pen width

    friend bool operator==(const TLine &, const TLine &) = default;
};

// The path of the current level; element 0 starts under the Start button and
// the prize sits on the end of the last element.
using TLines = std::vector<TLine>;

// What the generator reads of the window, at the moment it runs: the Start
// button and the play field, both in the main window's client coordinates.
struct PathGeometry
{
    QRect StartBtn;
    QRect GameBox;
};

// Where the next segment may end: strictly inside the field less the margin
// `LevelLineWidth div 2`, and more than 50 pixels from the last end in both x
// and y at once.
bool AcceptsEnd(const PathGeometry &geometry, int levelLineWidth, QPoint lastPoint,
                int x2, int y2);

// After this many rejected candidates the field is taken to be too small for
// the rules; see AddLine.
inline constexpr int AddLineAttemptLimit = 100000;

// Appends exactly one segment to `lines`, drawing from Random() in the order
// Random(n), Random(length) (both only when n > 0), Random(100), Random(2),
// Random((n + 2) * 30) per attempt, and moves `lastPoint` to its end.
// Returns the number of candidates drawn (1 when the first one was accepted).
//
// Candidates are drawn until one is accepted. On a field too small to hold any
// candidate that would never end, so after AddLineAttemptLimit attempts the
// distance rule is dropped, and after as many again the last candidate is
// bent to end at the field's centre. The call therefore always returns, with a
// segment that starts on the path and ends inside the field whenever the field
// has an inside.
int AddLine(TLines &lines, const PathGeometry &geometry, int levelLineWidth,
            QPoint &lastPoint);
