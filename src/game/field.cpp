#include "field.h"

#include "rounding.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

void fillDisc(QPainter &p, QPointF centre, double radius, QRgb colour)
{
    p.setBrush(QColor::fromRgb(colour));
    p.drawEllipse(centre, radius, radius);
}

} // namespace

void Field::PaintPrize(QPainter &p, const TLine &last, double prizeRatio)
{
    // The prize is a red disc of radius r stroked with the path pen (the last
    // segment's width) centred on its edge. The stroke is drawn as the
    // difference of two discs rather than with a wide pen: Qt's stroker
    // leaves the middle of a circle open when the pen is wider than the
    // circle, which would show red in the first, all-grey frames.
    const int r = static_cast<int>(RoundHalfEven(last.Width * prizeRatio));
    const double pen = std::max(last.Width, 1); // a zero-width pen still draws one pixel
    const QPointF centre(last.X2, last.Y2);
    p.setPen(Qt::NoPen);
    fillDisc(p, centre, r + pen / 2, PathColor);
    if (r - pen / 2 > 0)
        fillDisc(p, centre, r - pen / 2, PrizeColor);

    // From one pixel wide paths on, the disc above has no red pixel left.
    // Such a prize is grown as the smallest one that can be reached: two by
    // two red pixels on the segment's end, ringed by one pixel of path.
    if (last.Width < 2 && r >= last.Width) {
        p.fillRect(QRect(last.X2 - 2, last.Y2 - 2, 4, 4), QColor::fromRgb(PathColor));
        p.fillRect(QRect(last.X2 - 1, last.Y2 - 1, 2, 2), QColor::fromRgb(PrizeColor));
    }
}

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
        if (!lines.empty())
            PaintPrize(p, lines.back(), prizeRatio);
    }

    bits_ = image_.constBits();
    stride_ = image_.bytesPerLine();
    width_ = image_.width();
    height_ = image_.height();
}
