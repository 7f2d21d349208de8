#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Version blocks store UTF-16 text; the rest of the program speaks UTF-8.

// The code point starting at Text[I], with I moved past its last unit. A
// lone surrogate comes back as itself (0xD800..0xDFFF), for the caller to
// replace or escape.
char32_t NextCodePoint(std::u16string_view Text, std::size_t &I);

// Appends one code point as UTF-8.
void AppendUtf8(std::string &Out, char32_t C);

// Throws std::runtime_error on malformed UTF-8.
std::u16string Utf8ToUtf16(std::string_view Text);
// Lone surrogates, which a block may well contain, become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);
