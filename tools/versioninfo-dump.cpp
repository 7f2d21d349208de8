// versioninfo-dump FILE: prints the version block in FILE as one line of
// JSON; on a file it cannot read or parse, one line on stderr and exit 1.

#include "tversionresource.h"
#include "utf16.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Valid UTF-16 goes out as UTF-8; lone surrogates, which a block may hold
// and UTF-8 cannot, go out as \u escapes so no character is lost.
std::string JsonString(std::u16string_view Text)
{
    std::string S = "\"";
    const auto Escape = [&S](unsigned Unit) {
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

std::string Json(const TVersionResource &R)
{
    std::string S = "{\"fixed\": ";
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

} // namespace

int main(int Argc, char **Argv)
{
    if (Argc != 2) {
        std::cerr << "usage: versioninfo-dump FILE\n";
        return 2;
    }
    const std::string Path = Argv[1];
    try {
        std::ifstream In(Path, std::ios::binary);
        if (!In)
            throw std::runtime_error("cannot open file");
        // A root node is at most 65535 bytes long and what follows it is
        // ignored, so there is no need to read more of a large file.
        std::vector<std::uint8_t> Block(0xFFFF);
        In.read(reinterpret_cast<char *>(Block.data()), static_cast<std::streamsize>(Block.size()));
        if (In.bad())
            throw std::runtime_error("read error");
        Block.resize(static_cast<std::size_t>(In.gcount()));
        TVersionResource R;
        R.Parse(Block);
        std::cout << Json(R) << '\n';
    } catch (const std::exception &E) {
        std::cerr << "versioninfo-dump: " << Path << ": " << E.what() << '\n';
        return 1;
    }
    return 0;
}
