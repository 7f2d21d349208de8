/*
 * Builds the JSON by appending to one string, in a fixed order: the fixed part, the string tables,
 * the translations. All text taken from the block passes through JsonString for quoting and
 * escaping, while numbers are written in decimal. Each list's separator starts empty and is set
 * after the first item, so an empty list comes out as [].
 */
#include "versionjson.h"

#include "utf16.h"

#include <cstdio>

namespace {

// Valid UTF-16 goes out as UTF-8; lone surrogates, which a block may hold
// and UTF-8 cannot, go out as \u escapes so no character is lost.
std::string JsonString(std::u16string_view Text)
{
    std::string S = "\"";
    const auto Escape = [&S](unsigned Unit) {
        // Room for the backslash, the u, four digits and the NUL, seven bytes in all; Unit never
        // exceeds 0xDFFF here.
        char Buf[8];
        std::snprintf(Buf, sizeof Buf, "\\u%04x", Unit);
        S += Buf;
    };
    for (std::size_t I = 0; I < Text.size();) {
        const char32_t C = NextCodePoint(Text, I);
        if (C >= 0xD800 && C < 0xE000) {
            Escape(C);
            continue;
        }
        // Each continue goes on with the for loop, so a character with a short escape never
        // reaches the general case below.
        switch (C) {
        case '"': S += "\\\""; continue;
        case '\\': S += "\\\\"; continue;
        case '\b': S += "\\b"; continue;
        case '\f': S += "\\f"; continue;
        case '\n': S += "\\n"; continue;
        case '\r': S += "\\r"; continue;
        case '\t': S += "\\t"; continue;
        }
        if (C < 0x20)
            Escape(C);
        else
            AppendUtf8(S, C);
    }
    return S + "\"";
}

std::string Parts(const std::uint16_t P[4])
{
    return "[" + std::to_string(P[0]) + "," + std::to_string(P[1]) + "," + std::to_string(P[2]) + ","
           + std::to_string(P[3]) + "]";
}

} // namespace

std::string VersionJson(const TVersionResource &R)
{
    std::string S = "{\"fixed\": ";
    // GetFixedInfo throws without a fixed part, so this test has to come first.
    if (R.HasFixedInfo()) {
        const TVersionFixedInfo &F = R.GetFixedInfo();
        S += "{\"signature\": " + std::to_string(TVersionResource::FixedSignature)
             + ", \"struc_version\": " + std::to_string(R.GetStrucVersion())
             + ", \"file_version\": " + Parts(F.FileVersion)
             + ", \"product_version\": " + Parts(F.ProductVersion)
             + ", \"file_flags_mask\": " + std::to_string(F.FileFlagsMask)
             + ", \"file_flags\": " + std::to_string(F.FileFlags)
             + ", \"file_os\": " + std::to_string(F.FileOS)
             + ", \"file_type\": " + std::to_string(F.FileType)
             + ", \"file_subtype\": " + std::to_string(F.FileSubtype)
             + ", \"file_date\": " + std::to_string(F.FileDate) + "}";
    } else {
        S += "null";
    }
    S += ", \"string_tables\": [";
    const char *TableSep = "";
    for (const TVersionStringTable &T : R.GetStringFileInfo()) {
        S += TableSep + std::string("{\"key\": ") + JsonString(T.Key) + ", \"strings\": [";
        const char *Sep = "";
        for (const TVersionString &Str : T.Strings) {
            // Written as a pair, not as an object member, so repeated keys and their order
            // survive.
            S += Sep + std::string("[") + JsonString(Str.Key) + ", " + JsonString(Str.Value) + "]";
            Sep = ", ";
        }
        S += "]}";
        TableSep = ", ";
    }
    S += "], \"translations\": [";
    const char *Sep = "";
    for (const TVersionTranslation &T : R.GetVarFileInfo()) {
        S += Sep + std::string("[") + std::to_string(T.Language) + ", " + std::to_string(T.CodePage) + "]";
        Sep = ", ";
    }
    return S + "]}";
}

