#pragma once

#include "path.h"

#include <QImage>
#include <QRgb>
#include <QSize>

class QPainter;

// The three colours the field is painted in. Play is decided by reading these
// back, so every test against them is an exact equality.
inline constexpr QRgb FieldColor = 0xFF00B700; // ground
inline constexpr QRgb PathColor = 0xFFC0C0C0;  // every segment and the prize's ring
inline constexpr QRgb PrizeColor = 0xFFFF0000; // inside of the prize
// What a read outside the field returns: fully transparent, which no pixel of
// the opaque field image can be, so it equals none of the colours above.
inline constexpr QRgb OutsideColor = 0x00000000;

// What the pixel under the pointer means for the player.
enum class MoveVerdict { Prize, OnPath, OffPath };

// The play field as the player sees it: an opaque image at logical resolution
// (one image pixel per logical pixel at any screen scale), painted from the
// path, and read back pixel by pixel by the game step.
class Field
{
public:
    // Paints the whole field at `size`: ground, every segment with round caps
    // and joins, then the prize on the end of the last segment with radius
    // round(width * prizeRatio), filled red and ringed by the path pen centred
    // on its edge. Aliased throughout: only the three colours ever appear.
    void Paint(QSize size, const TLines &lines, double prizeRatio);

    const QImage &Image() const { return image_; }
    QSize Size() const { return image_.size(); }

    // The colour at (x, y); OutsideColor for any point outside the field.
    QRgb Pixel(int x, int y) const
    {
        if (static_cast<unsigned>(x) < static_cast<unsigned>(width_)
            && static_cast<unsigned>(y) < static_cast<unsigned>(height_))
            return reinterpret_cast<const QRgb *>(bits_ + y * stride_)[x];
        return OutsideColor;
    }

    // True when at least one pixel of the 3 x 3 block centred on (x, y) has the
    // path colour. Prize pixels and pixels outside the field are not path.
    bool IsPath(int x, int y) const
    {
        int badPoints = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Pixel(x + dx, y + dy) != PathColor)
                    ++badPoints;
        return badPoints < 9;
    }

    // The prize is tested on the single pixel under the pointer, before the path.
    MoveVerdict Judge(int x, int y) const
    {
        if (Pixel(x, y) == PrizeColor)
            return MoveVerdict::Prize;
        return IsPath(x, y) ? MoveVerdict::OnPath : MoveVerdict::OffPath;
    }

private:
    static void PaintPrize(QPainter &p, const TLine &last, double prizeRatio);

    QImage image_;
    // Cached from image_ after every paint: a pixel read is one bounds check
    // and one load, with no call into QImage.
    const uchar *bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0;
    int height_ = 0;
};
