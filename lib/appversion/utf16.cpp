/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Utf8ToUtf16 is strict and
 * throws at the first malformed sequence, naming its byte position. Utf16ToUtf8 accepts any input:
 * NextCodePoint joins surrogate pairs, a surrogate left without its partner is replaced, and
 * AppendUtf8 chooses the number of bytes.
 */
#include "utf16.h"

#include <stdexcept>

// Checks nothing: a surrogate would come out as three bytes that Utf8ToUtf16 rejects, so callers
// must deal with those first.
void AppendUtf8(std::string &Out, char32_t C)
{
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view Text)
{
    std::u16string Out;
    // Enough for any text, as no sequence yields more units than it has bytes.
    Out.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size();) {
        const auto Lead = static_cast<unsigned char>(Text[I]);
        int Extra;
        char32_t C;
        // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards only values past
        // U+10FFFF, so neither is taken as a lead byte.
        if (Lead < 0x80) {
            Extra = 0;
            C = Lead;
        } else if (Lead >= 0xC2 && Lead < 0xE0) {
            Extra = 1;
            C = Lead & 0x1F;
        } else if (Lead >= 0xE0 && Lead < 0xF0) {
            Extra = 2;
            C = Lead & 0x0F;
        } else if (Lead >= 0xF0 && Lead < 0xF5) {
            Extra = 3;
            C = Lead & 0x07;
        } else {
            throw std::runtime_error("invalid UTF-8 at byte " + std::to_string(I));
        }
        // Keeps Text[I + K] below within the text.
        if (Text.size() - I <= static_cast<std::size_t>(Extra))
            throw std::runtime_error("truncated UTF-8 sequence at byte " + std::to_string(I));
        for (int K = 1; K <= Extra; ++K) {
            const auto Next = static_cast<unsigned char>(Text[I + K]);
            if ((Next & 0xC0) != 0x80)
                throw std::runtime_error("invalid UTF-8 at byte " + std::to_string(I + K));
            C = (C << 6) | (Next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
        if (C < Smallest[Extra] || (C >= 0xD800 && C < 0xE000) || C > 0x10FFFF)
            throw std::runtime_error("invalid UTF-8 at byte " + std::to_string(I));
        // U+1F600 leaves 0xF600: the upper bits, 0x3D, give 0xD83D and the lower ten, 0x200, give
        // 0xDE00.
        if (C >= 0x10000) {
            C -= 0x10000;
            Out += static_cast<char16_t>(0xD800 + (C >> 10));
            Out += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
        } else {
            Out += static_cast<char16_t>(C);
        }
        I += Extra + 1;
    }
    return Out;
}

char32_t NextCodePoint(std::u16string_view Text, std::size_t &I)
{
    char32_t C = Text[I++];
    if (C >= 0xD800 && C < 0xDC00 && I < Text.size() && Text[I] >= 0xDC00 && Text[I] < 0xE000)
        C = 0x10000 + ((C - 0xD800) << 10) + (Text[I++] - 0xDC00);
    return C;
}

std::string Utf16ToUtf8(std::u16string_view Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size();) {
        char32_t C = NextCodePoint(Text, I);
        // Pairs are already joined, so whatever is still in this range stands alone.
        if (C >= 0xD800 && C < 0xE000)
            C = 0xFFFD;
        AppendUtf8(Out, C);
    }
    return Out;
}
