#include "field.h"

#include "rounding.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// Qt fills 8-bit images through its generic span filler, which hands any
// batch of 96 spans or more (a shape gives one per scanline) to a thread pool.
// The hand-offs cost several times the fill: a level painted in one go took
// about 0.3 ms at the design size, painted in clipped bands 0.08 ms. Within a
// band of fewer rows no shape makes such a batch, and a clip only keeps the
// band's share of the pixels the shape gives anyway. Should Qt's threshold
// change, the bands would cost time, never a pixel.
constexpr int PaintBandRows = 90;

// On a Grayscale8 image an aliased QPainter stores a grey's level as is, so
// painting in the grey of a code's number writes exactly that code.
QColor CodeColour(FieldCode code)
{
    return QColor(code, code, code);
}

// Whether a segment can have a pixel in rows top..bottom: the pen and its
// round caps reach half its width beyond the segment; two pixels more cover
// an odd width's half pixel and rounding. Qt would clip the other segments
// away too, but only after stroking them.
bool Reaches(const TLine &line, int top, int bottom)
{
    const int reach = line.Width / 2 + 2;
    return std::min(line.Y1, line.Y2) - reach <= bottom && std::max(line.Y1, line.Y2) + reach >= top;
}

void FillDisc(QPainter &p, QPointF centre, double radius, FieldCode code)
{
    p.setBrush(CodeColour(code));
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
    FillDisc(p, centre, r + pen / 2, PathCode);
    if (r - pen / 2 > 0)
        FillDisc(p, centre, r - pen / 2, PrizeCode);

    // From one pixel wide paths on, the disc above has no red pixel left.
    // Such a prize is grown as the smallest one that can be reached: two by
    // two red pixels on the segment's end, ringed by one pixel of path.
    if (last.Width < 2 && r >= last.Width) {
        p.fillRect(QRect(last.X2 - 2, last.Y2 - 2, 4, 4), CodeColour(PathCode));
        p.fillRect(QRect(last.X2 - 1, last.Y2 - 1, 2, 2), CodeColour(PrizeCode));
    }
}

void Field::Paint(QSize size, const TLines &lines, double prizeRatio)
{
    if (image_.size() != size)
        image_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_Grayscale8);
    if (image_.isNull()) {
        bits_ = nullptr;
        width_ = height_ = 0;
        stride_ = 0;
        return;
    }
    image_.fill(uint(GroundCode));

    {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(CodeColour(PathCode));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        for (int top = 0; top < image_.height(); top += PaintBandRows) {
            p.setClipRect(QRect(0, top, image_.width(), PaintBandRows));
            for (const TLine &line : lines) {
                if (!Reaches(line, top, top + PaintBandRows - 1))
                    continue;
                pen.setWidth(line.Width);
                p.setPen(pen);
                p.drawLine(QPoint(line.X1, line.Y1), QPoint(line.X2, line.Y2));
            }
            if (!lines.empty())
                PaintPrize(p, lines.back(), prizeRatio);
        }
    }

    bits_ = image_.constBits();
    stride_ = image_.bytesPerLine();
    width_ = image_.width();
    height_ = image_.height();
}
