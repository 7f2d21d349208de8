/*
 * Locates the version resource in a program file held in memory and returns its bytes with the
 * kind of file. FindVersionBlock chooses by the leading bytes: PE files go to TPeFile, ELF files
 * to FindInElf, and the rest is handed back whole as a bare block. Both readers fetch header
 * numbers through TReader, so a damaged file ends in EBadProgramFile, while a sound one without
 * the resource ends in EResNotFound. The result is a view into the caller's bytes, which must
 * outlive it. FindResourceNote takes plain note bytes, so it serves notes in a file and notes in a
 * mapped module alike.
 */
#include "programfile.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Sizes and offsets are carried in 64 bits, so that adding two 32-bit
// values read from the file can never wrap, even where size_t is 32 bits.
using TSize = std::uint64_t;

std::string Hex(TSize Value)
{
    char Text[24];
    std::snprintf(Text, sizeof Text, "0x%llx", static_cast<unsigned long long>(Value));
    return Text;
}

// Reads numbers from the file only after checking that they lie inside it.
class TReader {
public:
    TReader(std::span<const std::uint8_t> File, bool BigEndian, const char *Kind)
        : FFile(File), FBigEndian(BigEndian), FKind(Kind)
    {
    }

    TSize Size() const { return FFile.size(); }

    [[noreturn]] void Fail(const std::string &Fault) const { throw EBadProgramFile(FKind + (": " + Fault)); }

    // The Count bytes at Offset, or EBadProgramFile naming What.
    std::span<const std::uint8_t> Need(TSize Offset, TSize Count, const char *What) const
    {
        // Offset is tested first so that the subtraction cannot wrap, and Count is compared with
        // what remains because 64-bit ELF values could wrap a sum. In a 100-byte file, 8 bytes at
        // offset 96 fail, since only 4 remain.
        if (Offset > Size() || Count > Size() - Offset)
            Fail(std::string(What) + " at offset " + Hex(Offset) + " (" + std::to_string(Count)
                 + " bytes) runs past the end of the file (" + std::to_string(Size()) + " bytes)");
        return FFile.subspan(static_cast<std::size_t>(Offset), static_cast<std::size_t>(Count));
    }

    // A table of Count entries of EntrySize bytes; the count is checked
    // before it is multiplied.
    std::span<const std::uint8_t> NeedTable(TSize Offset, TSize Count, TSize EntrySize, const char *What) const
    {
        // Dividing avoids a product that could wrap: a 1000-byte file holds at most 25 entries of
        // 40 bytes, so a count of 26 fails here. A zero entry size skips the division.
        if (EntrySize != 0 && Count > Size() / EntrySize)
            Fail(std::string(What) + " at offset " + Hex(Offset) + " claims " + std::to_string(Count)
                 + " entries of " + std::to_string(EntrySize) + " bytes, more than the file (" + std::to_string(Size())
                 + " bytes) holds");
        return Need(Offset, Count * EntrySize, What);
    }

    std::uint64_t Number(TSize Offset, int Bytes, const char *What) const
    {
        const std::span<const std::uint8_t> B = Need(Offset, Bytes, What);
        std::uint64_t Value = 0;
        for (int I = 0; I < Bytes; ++I)
            Value |= std::uint64_t(B[FBigEndian ? Bytes - 1 - I : I]) << (8 * I);
        return Value;
    }
    std::uint16_t U16(TSize Offset, const char *What) const
    {
        return static_cast<std::uint16_t>(Number(Offset, 2, What));
    }
    std::uint32_t U32(TSize Offset, const char *What) const
    {
        return static_cast<std::uint32_t>(Number(Offset, 4, What));
    }
    std::uint64_t U64(TSize Offset, const char *What) const { return Number(Offset, 8, What); }

private:
    std::span<const std::uint8_t> FFile;
    bool FBigEndian;
    std::string FKind;
};

// Does no bounds check: the caller must have four bytes at At. Reading byte by byte makes the
// result independent of the machine's byte order and of the alignment of At.
std::uint32_t Load32(const std::uint8_t *At, bool BigEndian)
{
    return BigEndian ? std::uint32_t(At[0]) << 24 | std::uint32_t(At[1]) << 16 | std::uint32_t(At[2]) << 8 | At[3]
                     : std::uint32_t(At[3]) << 24 | std::uint32_t(At[2]) << 16 | std::uint32_t(At[1]) << 8 | At[0];
}

bool IsBlock(std::span<const std::uint8_t> File)
{
    static constexpr char16_t RootKey[] = u"VS_VERSION_INFO";
    // Three 16-bit words precede the key. The key takes 32 bytes with its terminator, so anything
    // below 38 bytes cannot be a block.
    if (File.size() < 6 + sizeof RootKey)
        return false;
    // The key is compared as little-endian UTF-16. The terminator is included, so a longer key
    // that merely starts the same way does not match.
    for (std::size_t I = 0; I < std::size(RootKey); ++I)
        if (File[6 + 2 * I] != (RootKey[I] & 0xFF) || File[7 + 2 * I] != RootKey[I] >> 8)
            return false;
    return true;
}

// ---- PE -------------------------------------------------------------------

constexpr std::uint32_t SubdirectoryBit = 0x80000000;
constexpr std::uint16_t Pe32Magic = 0x10B;
constexpr std::uint16_t Pe64Magic = 0x20B;
constexpr TSize SectionHeaderSize = 40;
constexpr int ResourceDirectoryIndex = 2;

// Reads a PE file from its headers down to the version data. FindVersion must fill the section and
// resource fields before it calls Lookup, because Tree and Map translate every position through
// them.
class TPeFile {
public:
    explicit TPeFile(std::span<const std::uint8_t> File) : R(File, false, "PE file") {}

    TFoundVersion FindVersion()
    {
        const std::uint32_t PeAt = R.U32(0x3C, "MS-DOS header");
        // The range is tested here before Need is called, so that a plain MS-DOS program whose
        // word at 0x3C points nowhere gets this message and not one about a truncated file.
        if (PeAt > R.Size() || R.Size() - PeAt < 4 || std::memcmp(R.Need(PeAt, 4, "PE signature").data(), "PE\0\0", 4) != 0)
            throw EBadProgramFile("MS-DOS program without a PE header (no \"PE\\0\\0\" at offset " + Hex(PeAt) + ")");
        const TSize Coff = TSize(PeAt) + 4;
        FSectionCount = R.U16(Coff + 2, "COFF header");
        const std::uint16_t OptionalSize = R.U16(Coff + 16, "COFF header");
        const TSize Optional = Coff + 20;
        // Only the declared size is required to be present; the fields used later are each checked
        // against OptionalSize, since an optional header may be shorter than its full form.
        R.Need(Optional, OptionalSize, "optional header");
        if (OptionalSize < 2)
            R.Fail("optional header is " + std::to_string(OptionalSize) + " bytes, too short for its magic number");
        const std::uint16_t Magic = R.U16(Optional, "optional header");
        TSize DirCountAt, DirsAt;
        TFoundVersion Found;
        // PE32+ widens several fields to 64 bits, which moves the directory count and the
        // directories 16 bytes further on than in PE32.
        if (Magic == Pe32Magic) {
            Found.Kind = TProgramFileKind::Pe32;
            DirCountAt = 92;
            DirsAt = 96;
        } else if (Magic == Pe64Magic) {
            Found.Kind = TProgramFileKind::Pe64;
            DirCountAt = 108;
            DirsAt = 112;
        } else {
            R.Fail("unknown optional header magic " + Hex(Magic) + " (neither PE32 nor PE32+)");
        }
        // The section table starts where the declared optional header size ends, not at a fixed
        // offset. It is checked whole before Map walks it.
        R.NeedTable(Optional + OptionalSize, FSectionCount, SectionHeaderSize, "section table");
        FSectionTable = Optional + OptionalSize;

        // The data directories count only as far as the optional header's
        // declared size and its own count reach.
        const TSize ResourceEntry = DirsAt + 8 * ResourceDirectoryIndex;
        // For PE32 the count is at 92 and the resource entry at 96 + 2 * 8 = 112, so the header
        // needs 96 bytes for the count and 120 for the entry. The size test comes first: TReader
        // checks only against the file and would otherwise read section table bytes as the count.
        if (OptionalSize < DirCountAt + 4 || R.U32(Optional + DirCountAt, "optional header") <= ResourceDirectoryIndex
            || OptionalSize < ResourceEntry + 8)
            throw EResNotFound("PE file has no resource directory, so no version resource");
        FResourceRva = R.U32(Optional + ResourceEntry, "optional header");
        FResourceSize = R.U32(Optional + ResourceEntry + 4, "optional header");
        if (FResourceRva == 0 || FResourceSize == 0)
            throw EResNotFound("PE file has no resource directory, so no version resource");

        // The resource tree has three levels: type, then id, then language. Each found word leads
        // to the next directory, and the last one to a data entry.
        const std::optional<std::uint32_t> Type = Lookup(0, RtVersion, "resource type directory");
        if (!Type)
            throw EResNotFound("PE file has no version resource (no resources of type 16)");
        const std::optional<std::uint32_t> Name = Lookup(Subdirectory(*Type, "type 16 entry"), 1, "version name directory");
        if (!Name)
            throw EResNotFound("PE file has no version resource with id 1");
        // Without an id Lookup returns the first entry, so the first language listed is used
        // whichever it is.
        const std::optional<std::uint32_t> Language = Lookup(Subdirectory(*Name, "version 1 entry"), std::nullopt,
                                                             "version language directory");
        if (!Language)
            throw EResNotFound("PE file's version resource 1 has no language entry");
        if (*Language & SubdirectoryBit)
            R.Fail("version language entry points to a directory, not to data");
        // The data entry is addressed from the start of the tree, but the RVA inside it counts
        // from the image base. The data therefore goes through Map alone and may lie outside the
        // resource directory's declared range.
        const TSize DataEntry = Tree(*Language, 16, "version resource data entry");
        const std::uint32_t DataRva = R.U32(DataEntry, "version resource data entry");
        const std::uint32_t DataSize = R.U32(DataEntry + 4, "version resource data entry");
        Found.Block = R.Need(Map(DataRva, DataSize, "version resource data"), DataSize, "version resource data");
        return Found;
    }

private:
    // The file offset of Count bytes at Rva, which must lie within one
    // section's data as present in the file.
    TSize Map(TSize Rva, TSize Count, const std::string &What) const
    {
        // Sections are tried in table order and the first one holding Rva decides. With RVA
        // 0x2000, virtual size 0x1A0, raw size 0x200 and raw data at 0x600, the limit is 0x1A0,
        // and RVA 0x2040 becomes file offset 0x640.
        for (TSize I = 0; I < FSectionCount; ++I) {
            const TSize At = FSectionTable + I * SectionHeaderSize;
            const std::uint32_t VirtualSize = R.U32(At + 8, "section table");
            const std::uint32_t Va = R.U32(At + 12, "section table");
            const std::uint32_t RawSize = R.U32(At + 16, "section table");
            const std::uint32_t RawAt = R.U32(At + 20, "section table");
            // Bytes past the virtual size are not mapped; bytes past the raw
            // size are zeros the file does not hold.
            const TSize Limit = VirtualSize != 0 && VirtualSize < RawSize ? VirtualSize : RawSize;
            // The first test keeps Rva - Va from wrapping when the section starts above Rva.
            if (Rva < Va || Rva - Va >= Limit)
                continue;
            if (Count > Limit - (Rva - Va))
                R.Fail(What + " at RVA " + Hex(Rva) + " (" + std::to_string(Count) + " bytes) runs past the end of section "
                       + std::to_string(I + 1) + " (RVA " + Hex(Va) + ", " + std::to_string(Limit) + " bytes in the file)");
            const TSize Offset = RawAt + (Rva - Va);
            // The section header may itself claim data beyond the end of the file, so the
            // translated range is checked once more.
            R.Need(Offset, Count, What.c_str());
            return Offset;
        }
        R.Fail(What + " at RVA " + Hex(Rva) + " lies in no section's data");
    }

    // A structure of the resource tree, at Offset from the tree's start;
    // it must lie within the size the data directory gives the tree.
    TSize Tree(TSize Offset, TSize Count, const char *What) const
    {
        // Same order of tests as in TReader::Need, but against the tree's declared size, so a
        // corrupt offset cannot lead to other data in the same section.
        if (Offset > FResourceSize || Count > FResourceSize - Offset)
            R.Fail(std::string(What) + " at offset " + Hex(Offset) + " of the resource directory (" + std::to_string(Count)
                   + " bytes) runs past its end (" + std::to_string(FResourceSize) + " bytes)");
        return Map(FResourceRva + Offset, Count, What);
    }

    std::uint32_t Subdirectory(std::uint32_t Entry, const char *What) const
    {
        // The high bit tells a directory from a data entry; the remaining 31 bits are the offset
        // from the start of the tree.
        if (!(Entry & SubdirectoryBit))
            R.Fail(std::string(What) + " points to data, not to a directory");
        return Entry & ~SubdirectoryBit;
    }

    // The data word of the directory entry with the given id, or of the
    // first entry when Id is empty. Named entries never match an id.
    std::optional<std::uint32_t> Lookup(TSize Directory, std::optional<std::uint32_t> Id, const char *What) const
    {
        const TSize Header = Tree(Directory, 16, What);
        // Named entries and id entries are counted separately but stored as one run of 8-byte
        // entries. One named and three id entries make Count 4 and a table of 32 bytes.
        const TSize Count = TSize(R.U16(Header + 12, What)) + R.U16(Header + 14, What);
        const TSize Entries = Tree(Directory + 16, 8 * Count, What);
        for (TSize I = 0; I < Count; ++I) {
            const std::uint32_t Name = R.U32(Entries + 8 * I, What);
            const std::uint32_t Data = R.U32(Entries + 8 * I + 4, What);
            // A Name word with the high bit set is the offset of a string, so it must not be
            // compared with an id.
            if (!Id || (!(Name & SubdirectoryBit) && Name == *Id))
                return Data;
        }
        return std::nullopt;
    }

    TReader R;
    TSize FSectionTable = 0;
    TSize FSectionCount = 0;
    std::uint32_t FResourceRva = 0;
    std::uint32_t FResourceSize = 0;
};

// ---- ELF ------------------------------------------------------------------

constexpr std::uint32_t PtNote = 4;
constexpr std::uint32_t ShtNote = 7;
constexpr std::uint16_t PnXnum = 0xFFFF;

// Tries the note segments first and falls back to note sections when no segment holds the
// resource. The header offsets come in pairs, the 64-bit layout first.
TFoundVersion FindInElf(std::span<const std::uint8_t> File)
{
    // Checked by hand because the class and byte order needed to build the TReader come from these
    // bytes.
    if (File.size() < 16)
        throw EBadProgramFile("ELF file: identification cut short (" + std::to_string(File.size()) + " bytes)");
    const std::uint8_t Class = File[4];
    const std::uint8_t Data = File[5];
    if (Class != 1 && Class != 2)
        throw EBadProgramFile("ELF file: unknown class " + std::to_string(Class));
    if (Data != 1 && Data != 2)
        throw EBadProgramFile("ELF file: unknown data encoding " + std::to_string(Data));
    const bool Is64 = Class == 2;
    const bool BigEndian = Data == 2;
    const TReader R(File, BigEndian, Is64 ? "ELF64 file" : "ELF32 file");
    const int Word = Is64 ? 8 : 4;
    // Reads a field whose width follows the class: 8 bytes in ELF64, 4 in ELF32.
    const auto Address = [&](TSize At, const char *What) { return R.Number(At, Word, What); };

    R.Need(0, Is64 ? 64 : 52, "ELF header");
    const TSize PhOff = Address(Is64 ? 32 : 28, "ELF header");
    const TSize ShOff = Address(Is64 ? 40 : 32, "ELF header");
    const TSize PhEntSize = R.U16(Is64 ? 54 : 42, "ELF header");
    TSize PhNum = R.U16(Is64 ? 56 : 44, "ELF header");
    const TSize ShEntSize = R.U16(Is64 ? 58 : 46, "ELF header");
    TSize ShNum = R.U16(Is64 ? 60 : 48, "ELF header");
    const TSize PhSize = Is64 ? 56 : 32;
    const TSize ShSize = Is64 ? 64 : 40;

    // With too many headers for the 16-bit counts, the real counts live in
    // the first section header.
    if (ShOff != 0 && (ShNum == 0 || PhNum == PnXnum)) {
        // A larger entry size than expected is accepted, since the tables are stepped by the size
        // the file declares; a smaller one would let fields run into the next entry.
        if (ShEntSize < ShSize)
            R.Fail("section header size " + std::to_string(ShEntSize) + " is below " + std::to_string(ShSize));
        // Checked whole first, so that adding a field's offset cannot wrap.
        R.Need(ShOff, ShSize, "first section header");
        // The section count is kept in the size field and the program header count in the info
        // field. If the size field is zero too, the section scan below is skipped.
        if (ShNum == 0)
            ShNum = Address(ShOff + (Is64 ? 32 : 20), "first section header");
        if (PhNum == PnXnum)
            PhNum = R.U32(ShOff + (Is64 ? 44 : 28), "first section header");
    }

    TFoundVersion Found;
    Found.Kind = Is64 ? TProgramFileKind::Elf64 : TProgramFileKind::Elf32;
    // Stores the result in Found and reports success by a non-null pointer, so a resource with no
    // bytes still counts as found. A damaged note throws and ends the whole search.
    const auto Search = [&](TSize Offset, TSize Size, TSize Align, const char *What) {
        Found.Block = FindResourceNote(R.Need(Offset, Size, What), Align == 8 ? 8 : 4, BigEndian, RtVersion, 1);
        return Found.Block.data() != nullptr;
    };

    if (PhNum != 0) {
        if (PhEntSize < PhSize)
            R.Fail("program header size " + std::to_string(PhEntSize) + " is below " + std::to_string(PhSize));
        R.NeedTable(PhOff, PhNum, PhEntSize, "program header table");
        for (TSize I = 0; I < PhNum; ++I) {
            const TSize At = PhOff + I * PhEntSize;
            if (R.U32(At, "program header") != PtNote)
                continue;
            const TSize Offset = Address(At + (Is64 ? 8 : 4), "program header");
            // This is the size in the file, not in memory, because the notes are read from the
            // file's bytes.
            const TSize Size = Address(At + (Is64 ? 32 : 16), "program header");
            const TSize Align = Address(At + (Is64 ? 48 : 28), "program header");
            if (Search(Offset, Size, Align, "note segment"))
                return Found;
        }
    }
    // An object file has no program headers; its notes are sections.
    if (ShOff != 0 && ShNum != 0) {
        if (ShEntSize < ShSize)
            R.Fail("section header size " + std::to_string(ShEntSize) + " is below " + std::to_string(ShSize));
        R.NeedTable(ShOff, ShNum, ShEntSize, "section header table");
        for (TSize I = 0; I < ShNum; ++I) {
            const TSize At = ShOff + I * ShEntSize;
            // The type follows the 4-byte name field in both classes, so this offset does not
            // depend on Is64.
            if (R.U32(At + 4, "section header") != ShtNote)
                continue;
            const TSize Offset = Address(At + (Is64 ? 24 : 16), "section header");
            const TSize Size = Address(At + (Is64 ? 32 : 20), "section header");
            const TSize Align = Address(At + (Is64 ? 48 : 32), "section header");
            if (Search(Offset, Size, Align, "note section"))
                return Found;
        }
    }
    throw EResNotFound("ELF file has no version note (owner WinResource, type 16, id 1)");
}

} // namespace

// Returns the first matching resource, without its id and language, or a span with null data when
// there is none. Align must not be zero, as Pad divides by it.
std::span<const std::uint8_t> FindResourceNote(std::span<const std::uint8_t> Notes, std::size_t Align, bool BigEndian,
                                               std::uint16_t Type, std::uint16_t Id)
{
    const TSize Size = Notes.size();
    // Padding is counted from the start of the notes: with 8-byte alignment
    // a four-byte name after the 12-byte header needs none.
    const auto Pad = [Align](TSize Offset) { return (Offset + Align - 1) / Align * Align; };
    const auto Fail = [](TSize At, const std::string &Fault) -> std::span<const std::uint8_t> {
        throw EBadProgramFile("note at offset " + Hex(At) + " of its segment: " + Fault);
    };
    // At never exceeds Size here, so the subtraction cannot wrap. Fewer than 12 bytes left cannot
    // hold a note header and end the search without an error.
    for (TSize At = 0; Size - At >= 12;) {
        const std::uint8_t *Note = Notes.data() + At;
        const TSize NameSize = Load32(Note, BigEndian);
        const TSize DescSize = Load32(Note + 4, BigEndian);
        const std::uint32_t NoteType = Load32(Note + 8, BigEndian);
        const TSize Name = At + 12;
        // A resource note at 0 has its 12-byte owner at 12, so the descriptor starts at 24 under
        // either alignment. With a 13-byte descriptor it ends at 37, and the next note starts at
        // 40.
        const TSize Desc = Pad(Name + NameSize);
        if (Desc > Size)
            return Fail(At, "owner name of " + std::to_string(NameSize) + " bytes runs past the end");
        if (DescSize > Size - Desc)
            return Fail(At, "descriptor of " + std::to_string(DescSize) + " bytes runs past the end");
        // The owner's size counts its terminating zero, as sizeof does. Notes of other owners or
        // types are passed over.
        if (NoteType == Type && NameSize == sizeof ResourceNoteOwner
            && std::memcmp(Notes.data() + Name, ResourceNoteOwner, sizeof ResourceNoteOwner) == 0) {
            // Id and language come first, then the resource bytes.
            if (DescSize < 8)
                return Fail(At, "resource note of " + std::to_string(DescSize) + " bytes has no room for id and language");
            // A different id is no error: the loop goes on to the next note. The language is not
            // looked at.
            if (Load32(Notes.data() + Desc, BigEndian) == Id)
                return Notes.subspan(static_cast<std::size_t>(Desc + 8), static_cast<std::size_t>(DescSize - 8));
        }
        // The last note's padding may be missing; nothing can follow it then.
        At = Pad(Desc + DescSize);
        if (At > Size)
            break;
    }
    return {};
}

TFoundVersion FindVersionBlock(std::span<const std::uint8_t> File)
{
    // This test comes first because a block opens with its length, and a length of 23117 (0x5A4D)
    // is stored as the bytes "MZ".
    if (IsBlock(File))
        return {TProgramFileKind::Block, File};
    if (File.size() >= 2 && File[0] == 'M' && File[1] == 'Z')
        return TPeFile(File).FindVersion();
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x7F escape.
    if (File.size() >= 4 && std::memcmp(File.data(), "\x7F" "ELF", 4) == 0)
        return FindInElf(File);
    // Unrecognised bytes are not refused here; it is left to the parsing of the block to accept or
    // reject them.
    return {TProgramFileKind::Block, File};
}

const char *KindName(TProgramFileKind Kind)
{
    switch (Kind) {
    case TProgramFileKind::Block: return "bare block";
    case TProgramFileKind::Pe32: return "PE32";
    case TProgramFileKind::Pe64: return "PE32+";
    case TProgramFileKind::Elf32: return "ELF32";
    case TProgramFileKind::Elf64: return "ELF64";
    }
    return "unknown";
}
