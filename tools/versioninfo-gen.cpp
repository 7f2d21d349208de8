// Build step: turns a version description into the version block, an
// assembler note that carries the block inside an ELF module, and a Windows
// resource script with the same values.
//
// versioninfo-gen INPUT [--block FILE] [--note FILE] [--rc FILE]
//                       [--rc-include FILE]... [--rc-text LINE]...
//
// INPUT has one "name=value" per line, in UTF-8:
//   file_version=1.0.0.3        product_version=0.0.0.0
//   file_flags_mask=0x3F        file_flags=0     file_os=0x00040004
//   file_type=1                 file_subtype=0
//   string_table=040904E4       (starts a table; following strings go into it)
//   string=CompanyName=Maker    (the first '=' after the key splits key and text)
//   translation=0x0409,0x04E4
// Resource scripts have no statement for the file date, so there is none here.

#include "moduleresource.h"
#include "tversionresource.h"
#include "utf16.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What the writers work from. ReadDescription fills only Block; main moves the two lists in from
// the command line afterwards, and only RcScript reads them, so they never affect the binary block
// or the note.
struct TDescription {
    TVersionResource Block;
    std::vector<std::string> RcIncludes;
    std::vector<std::string> RcText;
};

// Accepts decimal, or hexadecimal after 0x, and insists that the whole text is consumed: a sign, a
// space or a trailing character is an error. A leading zero does not mean octal, so "010" is ten.
std::uint32_t Number(const std::string &Text, std::uint32_t Max, const std::string &What)
{
    std::string_view Digits = Text;
    int Base = 10;
    if (Digits.starts_with("0x") || Digits.starts_with("0X")) {
        Digits.remove_prefix(2);
        Base = 16;
    }
    std::uint32_t Value = 0;
    const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value, Base);
    // A bare "0x" leaves Digits empty. A value past 32 bits is reported through Error, so the
    // comparison with Max only judges numbers that fitted.
    if (Digits.empty() || Error != std::errc() || End != Digits.data() + Digits.size() || Value > Max)
        throw std::runtime_error(What + " \"" + Text + "\" is not a number up to " + std::to_string(Max));
    return Value;
}

void Version(const std::string &Text, std::uint16_t Parts[4], const std::string &What)
{
    std::istringstream In(Text);
    std::string Part;
    int Count = 0;
    while (std::getline(In, Part, '.')) {
        // Tested before the store, because Parts has room for four values only.
        if (Count == 4)
            throw std::runtime_error(What + " \"" + Text + "\" has more than four parts");
        Parts[Count++] = static_cast<std::uint16_t>(Number(Part, 0xFFFF, What));
    }
    if (Count == 0)
        throw std::runtime_error(What + " is empty");
    while (Count < 4)
        Parts[Count++] = 0;
}

// Collects everything in locals and hands it to the block once the last line has been read. A
// repeated scalar name overwrites the earlier value, while string_table, string and translation
// add entries in file order. The first bad line ends the run.
TDescription ReadDescription(const std::string &Path)
{
    std::ifstream In(Path, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot open " + Path);
    TDescription D;
    TVersionFixedInfo Fixed;
    std::vector<TVersionStringTable> Tables;
    std::vector<TVersionTranslation> Translations;
    std::string Line;
    for (int LineNo = 1; std::getline(In, Line); ++LineNo) {
        const std::string Where = Path + ":" + std::to_string(LineNo) + ": ";
        // Skipped lines still count in LineNo. A '#' marks a comment only in the first column;
        // later in a line it is part of the value.
        if (Line.empty() || Line[0] == '#')
            continue;
        // Only the first '=' splits, so the value may hold more of them:
        // "string=CompanyName=Maker" gives the name "string" and the value "CompanyName=Maker",
        // which the string branch splits again. Spaces are not trimmed on either side.
        const auto Eq = Line.find('=');
        if (Eq == std::string::npos)
            throw std::runtime_error(Where + "expected name=value");
        const std::string Name = Line.substr(0, Eq);
        const std::string Value = Line.substr(Eq + 1);
        try {
            if (Name == "file_version")
                Version(Value, Fixed.FileVersion, Name);
            else if (Name == "product_version")
                Version(Value, Fixed.ProductVersion, Name);
            else if (Name == "file_flags_mask")
                Fixed.FileFlagsMask = Number(Value, 0xFFFFFFFF, Name);
            else if (Name == "file_flags")
                Fixed.FileFlags = Number(Value, 0xFFFFFFFF, Name);
            else if (Name == "file_os")
                Fixed.FileOS = Number(Value, 0xFFFFFFFF, Name);
            else if (Name == "file_type")
                Fixed.FileType = Number(Value, 0xFFFFFFFF, Name);
            else if (Name == "file_subtype")
                Fixed.FileSubtype = Number(Value, 0xFFFFFFFF, Name);
            else if (Name == "string_table")
                Tables.push_back({Utf8ToUtf16(Value), {}});
            else if (Name == "string") {
                // Strings go into the table opened last, and back() on an empty vector would be
                // undefined.
                if (Tables.empty())
                    throw std::runtime_error("string before any string_table");
                const auto KeyEnd = Value.find('=');
                // An empty key is refused, but an empty text is allowed: for "Comments=" the
                // substr below starts at the end of the value and yields an empty string.
                if (KeyEnd == std::string::npos || KeyEnd == 0)
                    throw std::runtime_error("expected string=Key=text");
                Tables.back().Strings.push_back({Utf8ToUtf16(Value.substr(0, KeyEnd)), Utf8ToUtf16(Value.substr(KeyEnd + 1))});
            } else if (Name == "translation") {
                const auto Comma = Value.find(',');
                if (Comma == std::string::npos)
                    throw std::runtime_error("expected translation=language,codepage");
                Translations.push_back({static_cast<std::uint16_t>(Number(Value.substr(0, Comma), 0xFFFF, "language")),
                                        static_cast<std::uint16_t>(Number(Value.substr(Comma + 1), 0xFFFF, "code page"))});
            } else
                throw std::runtime_error("unknown name \"" + Name + "\"");
        } catch (const std::runtime_error &E) {
            // Number, Version and the checks above do not know the position in the input, so file
            // and line are put in front here. The check for a missing '=' stands outside the try
            // and adds Where itself.
            throw std::runtime_error(Where + E.what());
        }
    }
    D.Block.SetFixedInfo(Fixed);
    D.Block.SetStringFileInfo(std::move(Tables));
    D.Block.SetVarFileInfo(std::move(Translations));
    return D;
}

void WriteFile(const std::string &Path, const std::string &Content)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Content;
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the test below. A failed open is caught there too.
    Out.close();
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
}

std::string Hex(std::uint32_t Value)
{
    // The longest result, 0xFFFFFFFF, takes 11 bytes with its terminator. Digits are not padded:
    // 0x00040004 comes out as 0x40004.
    char Text[16];
    std::snprintf(Text, sizeof Text, "0x%X", static_cast<unsigned>(Value));
    return Text;
}

// A top-level asm statement rather than a C++ array: only the assembler can
// give the section the note type that puts it into the module's PT_NOTE
// segment, where readelf and the run-time lookup find it.
std::string NoteSource(const std::vector<std::uint8_t> &Block)
{
    // The text passes through two readers. A doubled backslash here leaves \n or \" in the
    // generated source, and the compiler turns that into the newline or quote the assembler sees.
    std::string S = "// Generated by versioninfo-gen: the version block as an ELF note.\n"
                    "asm(\".pushsection .note.winresource.version,\\\"a\\\",%note\\n\"\n"
                    "    \".balign 4\\n\"\n";
    // Note header: owner size, descriptor size, type. The owner size must include the zero byte
    // that .asciz writes, so ResourceNoteOwner has to be an array, not a pointer. The 8 covers the
    // two longs ahead of the block: a block of 100 bytes makes a descriptor of 108. Alignment
    // padding is counted in neither size.
    S += "    \".long " + std::to_string(sizeof ResourceNoteOwner) + ", " + std::to_string(8 + Block.size()) + ", "
         + std::to_string(RtVersion) + "\\n\"\n";
    S += "    \".asciz \\\"" + std::string(ResourceNoteOwner) + "\\\"\\n\"\n";
    S += "    \".balign 4\\n\"\n";
    S += "    \".long 1, 0\\n\"\n";  // id 1, language neutral
    // Sixteen bytes to a row, in decimal; a block of 20 bytes gives rows of 16 and 4.
    for (std::size_t I = 0; I < Block.size(); I += 16) {
        S += "    \".byte ";
        for (std::size_t K = I; K < Block.size() && K < I + 16; ++K)
            S += (K > I ? "," : "") + std::to_string(Block[K]);
        S += "\\n\"\n";
    }
    // Pads so that whatever follows in the section starts aligned, then returns the assembler to
    // the section the compiler was using.
    S += "    \".balign 4\\n\"\n"
         "    \".popsection\\n\");\n";
    return S;
}

// Resource-script strings: a quote doubles, a backslash starts an escape.
std::string RcString(const std::u16string &Text)
{
    std::string S = "\"";
    // Works on UTF-8 bytes. Those of a multi-byte character are all 0x80 or above, so they match
    // no case here and pass through unchanged; the cast below keeps them from looking negative,
    // and thus like control characters, where char is signed.
    for (char C : Utf16ToUtf8(Text)) {
        if (C == '"')
            S += "\"\"";
        else if (C == '\\')
            S += "\\\\";
        else if (C == '\n')
            S += "\\n";
        else if (C == '\t')
            S += "\\t";
        else if (static_cast<unsigned char>(C) < 0x20)
            throw std::runtime_error("control character in version string " + Utf16ToUtf8(Text)
                                     + " cannot go into a resource script");
        else
            S += C;
    }
    return S + "\"";
}

std::string RcScript(const TDescription &D)
{
    const TVersionFixedInfo &F = D.Block.GetFixedInfo();
    const auto Parts = [](const std::uint16_t P[4]) {
        return std::to_string(P[0]) + "," + std::to_string(P[1]) + "," + std::to_string(P[2]) + "," + std::to_string(P[3]);
    };
    // The code page line has to precede the strings, since RcString leaves them in UTF-8.
    std::string S = "// Generated by versioninfo-gen; change the appversion_embed() call instead.\n"
                    "#pragma code_page(65001)\n";
    for (const std::string &File : D.RcIncludes)
        S += "#include \"" + File + "\"\n";
    // Copied verbatim, without escaping, and ahead of the version resource.
    for (const std::string &Line : D.RcText)
        S += Line + "\n";
    // Language 0 and id 1 are the same pair that NoteSource writes in front of the block.
    S += "\nLANGUAGE 0, 0\n"
         "1 VERSIONINFO\n"
         "FILEVERSION " + Parts(F.FileVersion) + "\n"
         "PRODUCTVERSION " + Parts(F.ProductVersion) + "\n"
         "FILEFLAGSMASK " + Hex(F.FileFlagsMask) + "\n"
         "FILEFLAGS " + Hex(F.FileFlags) + "\n"
         "FILEOS " + Hex(F.FileOS) + "\n"
         "FILETYPE " + Hex(F.FileType) + "\n"
         "FILESUBTYPE " + Hex(F.FileSubtype) + "\n"
         "BEGIN\n";
    if (!D.Block.GetStringFileInfo().empty()) {
        S += "  BLOCK \"StringFileInfo\"\n  BEGIN\n";
        for (const TVersionStringTable &T : D.Block.GetStringFileInfo()) {
            S += "    BLOCK " + RcString(T.Key) + "\n    BEGIN\n";
            for (const TVersionString &Str : T.Strings)
                S += "      VALUE " + RcString(Str.Key) + ", " + RcString(Str.Value) + "\n";
            S += "    END\n";
        }
        S += "  END\n";
    }
    if (!D.Block.GetVarFileInfo().empty()) {
        S += "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\"";
        // All pairs share one VALUE statement: 0x0409,0x04E4 in the input becomes ", 0x409,
        // 0x4E4".
        for (const TVersionTranslation &T : D.Block.GetVarFileInfo())
            S += ", " + Hex(T.Language) + ", " + Hex(T.CodePage);
        S += "\n  END\n";
    }
    return S + "END\n";
}

// Returns the exit code 2 so that main can return the call directly; failures while working give
// 1.
int Usage()
{
    std::cerr << "usage: versioninfo-gen INPUT [--block FILE] [--note FILE] [--rc FILE]"
                 " [--rc-include FILE]... [--rc-text LINE]...\n";
    return 2;
}

} // namespace

// The whole command line is checked before the input is opened, so a usage error writes nothing.
// With no output option the description is still read and the block built, which checks the input.
int main(int Argc, char **Argv)
{
    if (Argc < 2)
        return Usage();
    std::string BlockPath, NotePath, RcPath;
    std::vector<std::string> RcIncludes, RcText;
    for (int I = 2; I < Argc; ++I) {
        const std::string Option = Argv[I];
        if (I + 1 == Argc)
            return Usage();
        const std::string Value = Argv[++I];
        if (Option == "--block")
            BlockPath = Value;
        else if (Option == "--note")
            NotePath = Value;
        else if (Option == "--rc")
            RcPath = Value;
        else if (Option == "--rc-include")
            RcIncludes.push_back(Value);
        else if (Option == "--rc-text")
            RcText.push_back(Value);
        else
            return Usage();
    }
    try {
        TDescription D = ReadDescription(Argv[1]);
        D.RcIncludes = std::move(RcIncludes);
        D.RcText = std::move(RcText);
        // Built once, so the block file and the note carry identical bytes.
        const std::vector<std::uint8_t> Block = D.Block.Write();
        if (!BlockPath.empty())
            WriteFile(BlockPath, std::string(Block.begin(), Block.end()));
        if (!NotePath.empty())
            WriteFile(NotePath, NoteSource(Block));
        // RcScript runs before WriteFile opens its target, so a string it refuses leaves an
        // existing script untouched, though the block and note may already have been replaced.
        if (!RcPath.empty())
            WriteFile(RcPath, RcScript(D));
    } catch (const std::exception &E) {
        std::cerr << "versioninfo-gen: " << E.what() << '\n';
        return 1;
    }
    return 0;
}
