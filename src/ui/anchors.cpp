#include "anchors.h"

#include <QWidget>

void TAnchors::Add(QWidget *widget, int edges)
{
    items_.append({widget, widget->geometry(), edges});
}

void TAnchors::Apply(QSize client) const
{
    const int dx = client.width() - designClient_.width();
    const int dy = client.height() - designClient_.height();
    for (const Item &item : items_) {
        QRect r = item.design;
        if (item.edges & SizeToText) {
            // Anchored to the far edge only, it keeps its far side there.
            const QSize fit = item.widget->sizeHint();
            const QPoint far = r.bottomRight();
            r.setSize(fit);
            if ((item.edges & Right) && !(item.edges & Left))
                r.moveRight(far.x());
            if ((item.edges & Bottom) && !(item.edges & Top))
                r.moveBottom(far.y());
        }
        // Anchored to both edges: stretch; to the far edge only: follow it.
        if (item.edges & Right) {
            if (item.edges & Left)
                r.setWidth(r.width() + dx);
            else
                r.moveLeft(r.left() + dx);
        }
        if (item.edges & Bottom) {
            if (item.edges & Top)
                r.setHeight(r.height() + dy);
            else
                r.moveTop(r.top() + dy);
        }
        item.widget->setGeometry(r);
    }
}
