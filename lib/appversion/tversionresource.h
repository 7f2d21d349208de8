#pragma once

#include "tversionfixedinfo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// A block that breaks the version-resource layout. Offset() is the byte,
// counted from the start of the block, where the fault was found; what()
// names the fault and repeats the offset.
class EVersionParseError : public std::runtime_error {
public:
    EVersionParseError(const std::string &Fault, std::size_t Offset);
    std::size_t Offset() const noexcept { return FOffset; }

private:
    std::size_t FOffset;
};

struct TVersionString {
    std::u16string Key;
    std::u16string Value;  // without its terminating NUL

    friend bool operator==(const TVersionString &, const TVersionString &) = default;
};

// One StringFileInfo table; Key is language and code page in hex, like
// "040904E4". Strings keep the order of the block.
struct TVersionStringTable {
    std::u16string Key;
    std::vector<TVersionString> Strings;

    friend bool operator==(const TVersionStringTable &, const TVersionStringTable &) = default;
};

// One pair of VarFileInfo's "Translation".
struct TVersionTranslation {
    std::uint16_t Language = 0;
    std::uint16_t CodePage = 0;

    friend bool operator==(const TVersionTranslation &, const TVersionTranslation &) = default;
};

// Reads and writes a VS_VERSIONINFO block: the fixed part, the string
// tables and the translations. Unknown children are skipped, so a block
// from any resource compiler can be read.
class TVersionResource {
public:
    static constexpr std::uint32_t FixedSignature = 0xFEEF04BD;
    static constexpr std::uint32_t DefaultStrucVersion = 0x00010000;

    // Replaces the content with the block at the start of Block; bytes
    // after the root node are ignored. On EVersionParseError the content
    // is left as it was. Block is not kept.
    void Parse(std::span<const std::uint8_t> Block);

    // The block as Windows resource compilers lay it out. Throws
    // std::length_error when it would not fit the 16-bit node lengths.
    std::vector<std::uint8_t> Write() const;

    bool HasFixedInfo() const { return FFixedInfo.has_value(); }
    // Throws std::runtime_error when the block has no fixed part.
    const TVersionFixedInfo &GetFixedInfo() const;
    void SetFixedInfo(const TVersionFixedInfo &Info) { FFixedInfo = Info; }
    void ClearFixedInfo() { FFixedInfo.reset(); }
    std::uint32_t GetStrucVersion() const { return FStrucVersion; }
    void SetStrucVersion(std::uint32_t Version) { FStrucVersion = Version; }

    const std::vector<TVersionStringTable> &GetStringFileInfo() const { return FStringFileInfo; }
    void SetStringFileInfo(std::vector<TVersionStringTable> Tables) { FStringFileInfo = std::move(Tables); }
    const std::vector<TVersionTranslation> &GetVarFileInfo() const { return FVarFileInfo; }
    void SetVarFileInfo(std::vector<TVersionTranslation> Translations) { FVarFileInfo = std::move(Translations); }

    friend bool operator==(const TVersionResource &, const TVersionResource &) = default;

private:
    std::optional<TVersionFixedInfo> FFixedInfo;
    std::uint32_t FStrucVersion = DefaultStrucVersion;
    std::vector<TVersionStringTable> FStringFileInfo;
    std::vector<TVersionTranslation> FVarFileInfo;
};
