// Answers questions about a screenshot that grim wrote as binary 8-bit PPM,
// one line per question, in the game's logical pixels. The Wayland end-to-end
// tests ask many of them while they wait; a compiled reader answers at once
// where an interpreter's start-up alone takes longer on a loaded machine.
//
//   shotquery [-s SCALE] FILE QUESTION...     (each question is one argument)
//
// SCALE (a whole number, 1 unless given) is the picture's pixels to a
// logical pixel along each side: a screenshot of an output at scale 2 shows
// each of the game's logical pixels as a block of 2 x 2, all of one colour,
// since the game enlarges its field without smoothing. The pointer is
// drawn in the picture's own pixels, so a block counts as pointer where any
// of its pixels does.
//
//   "colour X Y"       the colour at X, Y as RRGGBB
//   "red X Y W H"      the pure red pixels in the box: "count meanx meany",
//                      or "0 -1 -1" when there are none
//   "cursor X Y W H"   the top pixel (the leftmost in the top row) in the box
//                      whose colour is none of the field's (ground, path,
//                      prize): "x y", or "none". On the field, only the
//                      pointer image has such colours.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The build gives the colours as 0xRRGGBB, from tests/e2e-constants.sh.
constexpr uint32_t Ground = COLOUR_GROUND, Path = COLOUR_PATH, Prize = COLOUR_PRIZE;

struct Picture {
    int width = 0, height = 0; // in the picture's own pixels
    int scale = 1;
    std::vector<unsigned char> rgb;

    int LogicalWidth() const { return width / scale; }
    int LogicalHeight() const { return height / scale; }

    uint32_t Pixel(int x, int y) const
    {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
    // The colour of a logical pixel: the top left of its block.
    uint32_t At(int x, int y) const { return Pixel(x * scale, y * scale); }
    // Whether any pixel of a logical pixel's block has a colour other than
    // the field's.
    bool ShowsPointer(int x, int y) const
    {
        for (int j = y * scale; j < (y + 1) * scale; ++j)
            for (int i = x * scale; i < (x + 1) * scale; ++i) {
                const uint32_t c = Pixel(i, j);
                if (c != Ground && c != Path && c != Prize)
                    return true;
            }
        return false;
    }
};

bool Read(const char *name, Picture &picture)
{
    std::ifstream in(name, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    // grim writes at most the output's size; anything far larger is not a
    // screenshot, and its size would not be worth allocating.
    constexpr int Largest = 16384;
    if (!in || magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0 ||
        picture.width > Largest || picture.height > Largest)
        return false;
    in.get(); // the one white-space character before the pixels
    picture.rgb.assign(size_t(picture.width) * size_t(picture.height) * 3, 0);
    in.read(reinterpret_cast<char *>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    return bool(in);
}

} // namespace

int main(int argc, char **argv)
{
    Picture picture;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "-s") {
        picture.scale = std::atoi(argv[2]);
        first = 3;
    }
    if (argc <= first || picture.scale < 1 || picture.scale > 8 || !Read(argv[first], picture)) {
        std::fprintf(stderr, "usage: %s [-s SCALE] PPM-FILE QUESTION... (an 8-bit binary PPM; SCALE 1 to 8)\n",
                     argv[0]);
        return 2;
    }
    for (int a = first + 1; a < argc; ++a) {
        std::istringstream question(argv[a]);
        std::string kind;
        int x = 0, y = 0, w = 1, h = 1;
        question >> kind >> x >> y;
        if (kind != "colour")
            question >> w >> h;
        if (!question) {
            std::fprintf(stderr, "shotquery: cannot read the question \"%s\"\n", argv[a]);
            return 2;
        }
        // The box, cut to the picture.
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + w, picture.LogicalWidth()), y1 = std::min(y + h, picture.LogicalHeight());
        if (kind == "colour") {
            if (x0 >= x1 || y0 >= y1) {
                std::fprintf(stderr, "shotquery: %d, %d is outside the picture\n", x, y);
                return 2;
            }
            std::printf("%06X\n", picture.At(x, y));
        } else if (kind == "red") {
            long n = 0, sx = 0, sy = 0;
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i)
                    if (picture.At(i, j) == Prize)
                        ++n, sx += i, sy += j;
            if (n)
                std::printf("%ld %ld %ld\n", n, sx / n, sy / n);
            else
                std::printf("0 -1 -1\n");
        } else if (kind == "cursor") {
            bool found = false;
            for (int j = y0; j < y1 && !found; ++j)
                for (int i = x0; i < x1 && !found; ++i)
                    if (picture.ShowsPointer(i, j)) {
                        std::printf("%d %d\n", i, j);
                        found = true;
                    }
            if (!found)
                std::printf("none\n");
        } else {
            std::fprintf(stderr, "shotquery: unknown question %s\n", kind.c_str());
            return 2;
        }
    }
    return 0;
}
