#pragma once

#include "path.h"

#include <QImage>
#include <QRgb>
#include <QSize>

#include <array>

class QPainter;

// The three colours the field is shown in. Play is decided by reading these
// back, so every test against them is an exact equality.
inline constexpr QRgb FieldColor = 0xFF00B700; // ground
inline constexpr QRgb PathColor = 0xFFC0C0C0;  // every segment and the prize's ring
inline constexpr QRgb PrizeColor = 0xFFFF0000; // inside of the prize
// What a read outside the field returns: fully transparent, which no pixel of
// the opaque field can be, so it equals none of the colours above.
inline constexpr QRgb OutsideColor = 0x00000000;

// What the field stores per pixel, and the colour each stands for
// (FieldColors[code]).
enum FieldCode : uchar { GroundCode = 0, PathCode = 1, PrizeCode = 2 };
inline constexpr std::array<QRgb, 3> FieldColors = {FieldColor, PathColor, PrizeColor};

// What the pixel under the pointer means for the player.
enum class MoveVerdict { Prize, OnPath, OffPath };

// The play field at logical resolution (one pixel per logical pixel at any
// screen scale), painted from the path and read back pixel by pixel by the
// game step. It holds one byte per pixel, a FieldCode, not the colour: the
// image is a quarter of the size of an RGB32 one, and so is the memory the
// first paint has to fault in before the first frame can show. The colours
// exist only on the way to the screen (ShowField) and in Pixel().
class Field
{
public:
    // Paints the whole field at `size`: ground, every segment with round caps
    // and joins, then the prize on the end of the last segment with radius
    // round(width * prizeRatio), filled red and ringed by the path pen centred
    // on its edge. Aliased throughout: only the three codes ever appear.
    void Paint(QSize size, const TLines &lines, double prizeRatio);

    // The codes, Format_Grayscale8. Its cacheKey() changes on every Paint.
    const QImage &Codes() const { return image_; }
    QSize Size() const { return image_.size(); }

    // The colour at (x, y); OutsideColor for any point outside the field.
    QRgb Pixel(int x, int y) const
    {
        const int code = CodeAt(x, y);
        return code == OutsideCode ? OutsideColor : FieldColors[code];
    }

    // True when at least one pixel of the 3 x 3 block centred on (x, y) is
    // path. Prize pixels and pixels outside the field are not path.
    bool IsPath(int x, int y) const
    {
        int badPoints = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (CodeAt(x + dx, y + dy) != PathCode)
                    ++badPoints;
        return badPoints < 9;
    }

    // The prize is tested on the single pixel under the pointer, before the path.
    MoveVerdict Judge(int x, int y) const
    {
        if (CodeAt(x, y) == PrizeCode)
            return MoveVerdict::Prize;
        return IsPath(x, y) ? MoveVerdict::OnPath : MoveVerdict::OffPath;
    }

private:
    // Equal to no FieldCode.
    static constexpr int OutsideCode = -1;

    // One bounds check and one load: this is the game step's hot path.
    int CodeAt(int x, int y) const
    {
        if (static_cast<unsigned>(x) < static_cast<unsigned>(width_)
            && static_cast<unsigned>(y) < static_cast<unsigned>(height_))
            return bits_[y * stride_ + x];
        return OutsideCode;
    }

    static void PaintPrize(QPainter &p, const TLine &last, double prizeRatio);

    QImage image_;
    // Cached from image_ after every paint, so that a read makes no call into
    // QImage.
    const uchar *bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0;
    int height_ = 0;
};
