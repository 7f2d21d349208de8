// Answers questions about a screenshot that grim wrote as binary 8-bit PPM,
// one line per question, in the picture's own pixels. The Wayland end-to-end
// test asks many of them while it waits; a compiled reader answers at once
// where an interpreter's start-up alone takes longer on a loaded machine.
//
//   shotquery FILE QUESTION...     (each question is one argument)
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
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Ground = 0x00B700, Path = 0xC0C0C0, Prize = 0xFF0000;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    uint32_t At(int x, int y) const
    {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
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
    if (argc < 2 || !Read(argv[1], picture)) {
        std::fprintf(stderr, "usage: %s PPM-FILE QUESTION... (an 8-bit binary PPM)\n", argv[0]);
        return 2;
    }
    for (int a = 2; a < argc; ++a) {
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
        const int x1 = std::min(x + w, picture.width), y1 = std::min(y + h, picture.height);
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
                for (int i = x0; i < x1 && !found; ++i) {
                    const uint32_t c = picture.At(i, j);
                    if (c != Ground && c != Path && c != Prize) {
                        std::printf("%d %d\n", i, j);
                        found = true;
                    }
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
