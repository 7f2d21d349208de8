// interfacefont.exe: what GDI draws in the Wine prefix for the game's bold
// texts, the way Qt's GDI font engine draws them: "MS Shell Dlg" at the
// design's pixel heights, antialiased, one glyph index at a time with
// ExtTextOut into a DIB, the glyph's image sized by the box GetGlyphOutline
// reports. For every glyph of every text it checks that
// - the face is Tahoma, Windows' interface font (else Latin falls back to a
//   serif face);
// - the bold glyph carries at least 10 % more ink than the regular one
//   (Wine's own Tahoma Bold is bold only where GDI draws it from its bitmaps,
//   up to 13 pixels; its outlines, drawn above that, have the regular weight);
// - no ink lies outside the box, which Qt would cut off.
// Prints one line per text; exits 1 when any check fails.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace {

constexpr int Width = 160, Height = 80;
constexpr int OriginX = 40, Top = 20; // where each glyph's cell starts

struct Ink {
    long coverage = 0; // the sum of darkness, 0-255 a pixel
    int left = Width, right = -1, top = Height, bottom = -1;
};

Ink inkOf(const unsigned *pixels)
{
    Ink ink;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const int dark = 255 - int(pixels[y * Width + x] & 0xff);
            ink.coverage += dark;
            if (dark < 96) // faint antialiasing fringes are not cut ink
                continue;
            if (x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (y < ink.top) ink.top = y;
            if (y > ink.bottom) ink.bottom = y;
        }
    return ink;
}

HFONT interfaceFont(int pixels, bool bold)
{
    LOGFONTW lf = {};
    lf.lfHeight = -pixels;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    wcscpy(lf.lfFaceName, L"MS Shell Dlg");
    return CreateFontIndirectW(&lf);
}

struct Glyph {
    Ink ink;
    bool outsideBox = false;
};

// Draws glyph index `index` of the font selected into `dc` alone.
Glyph drawGlyph(HDC dc, unsigned *pixels, WORD index)
{
    std::fill(pixels, pixels + Width * Height, 0xffffffffu);
    ExtTextOutW(dc, OriginX, Top, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&index), 1, nullptr);
    GdiFlush();
    Glyph glyph;
    glyph.ink = inkOf(pixels);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    GLYPHMETRICS gm;
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (GetGlyphOutlineW(dc, index, GGO_METRICS | GGO_GLYPH_INDEX, &gm, 0, nullptr, &identity) == GDI_ERROR)
        return glyph;
    const int left = OriginX + gm.gmptGlyphOrigin.x;
    const int top = Top + tm.tmAscent - gm.gmptGlyphOrigin.y;
    const int right = left + int(gm.gmBlackBoxX) - 1, bottom = top + int(gm.gmBlackBoxY) - 1;
    glyph.outsideBox = glyph.ink.right >= 0
        && (glyph.ink.left < left || glyph.ink.right > right || glyph.ink.top < top || glyph.ink.bottom > bottom);
    return glyph;
}

} // namespace

int main()
{
    // The design's bold texts, in Russian and English: the Start button's
    // font is 19 pixels high, the level caption's and the "?"'s 13.
    const struct {
        const char *what;
        const wchar_t *text;
        int pixels;
    } rows[] = {
        {"Start, Russian", L"\u041f\u0443\u0441\u043a!", 19}, // Пуск!
        {"Start, English", L"Start!", 19},
        {"level caption, Russian", L"\u0423\u0440\u043e\u0432\u0435\u043d\u044c 1234567890", 13},
        {"level caption, English", L"Level 1234567890", 13},
        {"About", L"?", 13},
    };

    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = Width;
    bi.bmiHeader.biHeight = -Height; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    auto *pixels = static_cast<unsigned *>(bits);

    bool passed = true;
    for (const auto &row : rows) {
        const int length = int(wcslen(row.text));
        HFONT regular = interfaceFont(row.pixels, false), bold = interfaceFont(row.pixels, true);
        long regularInk = 0, boldInk = 0;
        int notBold = 0, cut = 0;
        wchar_t face[LF_FACESIZE] = L"";
        for (int i = 0; i < length; ++i) {
            if (row.text[i] == L' ')
                continue;
            WORD index = 0;
            SelectObject(dc, regular);
            GetGlyphIndicesW(dc, &row.text[i], 1, &index, 0);
            const Glyph r = drawGlyph(dc, pixels, index);
            SelectObject(dc, bold);
            // The real face behind "MS Shell Dlg", from the font's own names.
            char metrics[1024];
            if (GetOutlineTextMetricsW(dc, sizeof metrics, reinterpret_cast<OUTLINETEXTMETRICW *>(metrics))) {
                const auto *otm = reinterpret_cast<const OUTLINETEXTMETRICW *>(metrics);
                wcsncpy(face, reinterpret_cast<const wchar_t *>(metrics + reinterpret_cast<size_t>(otm->otmpFamilyName)),
                        LF_FACESIZE - 1);
            }
            GetGlyphIndicesW(dc, &row.text[i], 1, &index, 0);
            const Glyph b = drawGlyph(dc, pixels, index);
            regularInk += r.ink.coverage;
            boldInk += b.ink.coverage;
            if (b.ink.coverage * 10 < r.ink.coverage * 11)
                ++notBold;
            if (b.outsideBox)
                ++cut;
        }
        DeleteObject(regular);
        DeleteObject(bold);
        const bool tahoma = wcscmp(face, L"Tahoma") == 0;
        const bool ok = tahoma && notBold == 0 && cut == 0;
        passed = passed && ok;
        std::printf("%s: %s, %d px: face %ls, bold ink %.2f x regular, %d glyphs not bold, %d cut\n",
                    ok ? "PASS" : "FAIL", row.what, row.pixels, face, double(boldInk) / double(regularInk), notBold, cut);
    }
    DeleteObject(bitmap);
    DeleteDC(dc);
    return passed ? 0 : 1;
}
