#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps controls placed by absolute design coordinates at their distances from
// the edges they are anchored to when the window is resized. Qt's layouts
// would recompute positions; the game needs the design pixels kept exactly
// (the path starts under the Start button, which must stay where it was).
class TAnchors
{
public:
    enum Edge {
        Left = 1,
        Top = 2,
        Right = 4,
        Bottom = 8,
        // Takes its size from its contents (a label's text) on every Apply,
        // growing away from the edges it is anchored to.
        SizeToText = 16,
    };

    explicit TAnchors(QSize designClient) : designClient_(designClient) {}

    // Takes the widget's current geometry as its design geometry.
    void Add(QWidget *widget, int edges);
    // Places every widget for a client area of this size. Call it again when
    // a widget sized to its text gets a new text.
    void Apply(QSize client) const;

private:
    struct Item
    {
        QWidget *widget;
        QRect design;
        int edges;
    };
    QSize designClient_;
    QList<Item> items_;
};
