#include "field.h"

#include "rounding.h"

#include <QPainter>
#include <QPen>

void Field::Paint(QSize size, const TLines &lines, double prizeRatio)
{
    if (image_.size() != size)
        image_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    if (image_.isNull()) {
        bits_ = nullptr;
        width_ = height_ = 0;
        stride_ = 0;
        return;
    }
    image_.fill(FieldColor);

    {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(QColor::fromRgb(PathColor));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        for (const TLine &line : lines) {
            pen.setWidth(line.Width);
            p.setPen(pen);
            p.drawLine(QPoint(line.X1, line.Y1), QPoint(line.X2, line.Y2));
        }
        if (!lines.empty()) {
            // The pen stays as the loop left it: path colour, width of the last segment.
            const TLine &last = lines.back();
            const int r = static_cast<int>(RoundHalfEven(last.Width * prizeRatio));
            p.setBrush(QColor::fromRgb(PrizeColor));
            p.drawEllipse(QPoint(last.X2, last.Y2), r, r);
        }
    }

    bits_ = image_.constBits();
    stride_ = image_.bytesPerLine();
    width_ = image_.width();
    height_ = image_.height();
}
