/*
 * Converts a version block between its bytes and the fields TVersionResource holds. Parse reads
 * the root node through TBlockReader, then walks parts, tables and strings with nested callbacks,
 * collecting into locals that replace the object's fields once the whole block has been read.
 * Write goes the other way through TBlockWriter, where a Begin is matched by an End that fills in
 * the node's length after its children. Both sides measure four-byte alignment from the start of
 * the block, so offsets in one agree with offsets in the other.
 */
#include "tversionresource.h"

#include "utf16.h"

#include <algorithm>
#include <cstdio>

// Offset counts bytes from the start of the block; it goes into the message and is also kept as a
// number.
EVersionParseError::EVersionParseError(const std::string &Fault, std::size_t Offset)
    : std::runtime_error(Fault + " at offset " + std::to_string(Offset))
    , FOffset(Offset)
{
}

namespace {

constexpr std::size_t HeaderSize = 6;      // wLength, wValueLength, wType
constexpr std::size_t FixedInfoSize = 52;  // 13 DWORDs

// Rounds up to a multiple of four: 38 becomes 40, while 40 stays 40.
constexpr std::size_t Align4(std::size_t Offset) { return (Offset + 3) & ~std::size_t(3); }

std::string Hex32(std::uint32_t Value)
{
    // Ten characters, "0x" and eight digits, plus the NUL.
    char Text[11];
    std::snprintf(Text, sizeof Text, "0x%08X", static_cast<unsigned>(Value));
    return Text;
}

// Keys come from untrusted bytes; keep messages printable and short.
std::string Quoted(const std::u16string &Key)
{
    std::string Text = Utf16ToUtf8(Key.substr(0, 40));
    // The cast matters where char is signed: without it the bytes of a multi-byte UTF-8 character
    // would be negative and turn into question marks. Inner quotes are replaced so that the
    // closing one stays unambiguous.
    for (char &C : Text)
        if (static_cast<unsigned char>(C) < 0x20 || C == '"')
            C = '?';
    return '"' + Text + (Key.size() > 40 ? "...\"" : "\"");
}

// How wValueLength is to be read: resource compilers count a text value in
// UTF-16 units or, some of them, in bytes; binary values always in bytes.
enum class TValueKind { Binary, Text };

// One node's header and the ranges derived from it. Offsets are absolute within the block, and
// Node guarantees ValueStart <= ValueEnd <= ChildrenStart <= End.
struct TNode {
    std::size_t Start = 0;
    std::size_t End = 0;  // Start + wLength, trailing padding not included
    std::uint16_t ValueLength = 0;
    std::uint16_t Type = 0;
    std::u16string Key;
    std::size_t ValueStart = 0;
    std::size_t ValueEnd = 0;
    std::size_t ChildrenStart = 0;
};

// Borrows the block, whose bytes must outlive the reader. Node does the bounds checking; Word and
// DWord check nothing, so callers must pass offsets inside a range that Node has accepted.
class TBlockReader {
public:
    explicit TBlockReader(std::span<const std::uint8_t> Block) : FBlock(Block) {}

    // Little-endian whatever the host's byte order: bytes 34 12 give 0x1234.
    std::uint16_t Word(std::size_t At) const { return static_cast<std::uint16_t>(FBlock[At] | FBlock[At + 1] << 8); }
    std::uint32_t DWord(std::size_t At) const { return Word(At) | static_cast<std::uint32_t>(Word(At + 2)) << 16; }

    // Reads the node at Start, which must lie within its parent ending at Limit.
    TNode Node(std::size_t Start, std::size_t Limit, TValueKind Kind) const
    {
        TNode N;
        N.Start = Start;
        // Start must not exceed Limit, or this unsigned subtraction would wrap and let the node
        // through.
        if (Limit - Start < HeaderSize)
            throw EVersionParseError("truncated node header (" + std::to_string(Limit - Start) + " bytes left)", Start);
        const std::uint16_t Length = Word(Start);
        N.ValueLength = Word(Start + 2);
        N.Type = Word(Start + 4);
        // Eight bytes are the header and the NUL of an empty key. This minimum also makes Children
        // advance at every step; a zero length would loop forever.
        if (Length < HeaderSize + 2)
            throw EVersionParseError("node length " + std::to_string(Length) + " is too small", Start);
        if (Length > Limit - Start)
            throw EVersionParseError("node length " + std::to_string(Length) + " runs past "
                                         + (Start == 0 ? "the end of the data (" : "its parent (")
                                         + std::to_string(Limit - Start) + " bytes left)",
                                     Start);
        N.End = Start + Length;

        std::size_t At = Start + HeaderSize;
        for (;; At += 2) {
            // At never passes End, because two bytes are known to remain before each step, so the
            // subtraction cannot wrap.
            if (N.End - At < 2)
                throw EVersionParseError("key is not NUL-terminated within its node", Start + HeaderSize);
            const char16_t C = Word(At);
            if (C == 0)
                break;
            N.Key += C;
        }
        At += 2;

        // A node may end right after its key when it has neither value nor children.
        N.ValueStart = std::min(Align4(At), N.End);
        const std::size_t Room = N.End - N.ValueStart;
        std::size_t Bytes;
        // Units are tried first, then bytes. A text length of 6 takes 12 bytes if the node has
        // that much room; with 6 to 11 bytes left it is taken as 6 bytes.
        if (Kind == TValueKind::Text && 2 * std::size_t(N.ValueLength) <= Room)
            Bytes = 2 * std::size_t(N.ValueLength);
        else if (N.ValueLength <= Room)
            Bytes = N.ValueLength;
        else
            throw EVersionParseError("value length " + std::to_string(N.ValueLength) + " of " + Quoted(N.Key)
                                         + " runs past its node (" + std::to_string(Room) + " bytes left)",
                                     Start + 2);
        N.ValueEnd = N.ValueStart + Bytes;
        N.ChildrenStart = std::min(Align4(N.ValueEnd), N.End);
        return N;
    }

    // Calls Visit for each child of Parent. Each child takes at least eight
    // bytes, so the walk ends after at most Parent's length / 8 steps.
    template<typename F>
    void Children(const TNode &Parent, TValueKind Kind, F &&Visit) const
    {
        // The padding after the last child may carry At beyond Parent.End, which simply ends the
        // loop. A parent without children starts at its End and visits nothing.
        for (std::size_t At = Parent.ChildrenStart; At < Parent.End;) {
            const TNode Child = Node(At, Parent.End, Kind);
            Visit(Child);
            At = Align4(Child.End);
        }
    }

    // Stops at the first NUL, so the terminator, and whatever a generously read length takes in
    // after it, stays out of the result. An empty value gives an empty string.
    std::u16string Text(const TNode &N) const
    {
        std::u16string Value;
        for (std::size_t At = N.ValueStart; At + 2 <= N.ValueEnd; At += 2) {
            const char16_t C = Word(At);
            if (C == 0)
                break;
            Value += C;
        }
        return Value;
    }

private:
    std::span<const std::uint8_t> FBlock;
};

// Writes nodes depth first; each node's length is patched in once its
// children are written.
class TBlockWriter {
public:
    std::vector<std::uint8_t> Out;

    // Pads before taking Start, so the gap counts towards the parent's length but not the previous
    // sibling's. The result is an offset, not a pointer, because Out may reallocate as it grows.
    // Padding between key and value is left to the caller.
    std::size_t Begin(const std::u16string &Key, std::uint16_t ValueLength, std::uint16_t Type)
    {
        Pad();
        const std::size_t Start = Out.size();
        Word(0);
        Word(ValueLength);
        Word(Type);
        for (char16_t C : Key)
            Word(C);
        Word(0);
        return Start;
    }

    // Call it after the node's last child and before any further padding, which would otherwise be
    // counted in the length. A length of 0x0134 is stored as 34 01.
    void End(std::size_t Start, const std::u16string &Key)
    {
        const std::size_t Length = Out.size() - Start;
        if (Length > 0xFFFF)
            throw std::length_error("version node " + Quoted(Key) + " is " + std::to_string(Length)
                                    + " bytes, more than a node can hold");
        Out[Start] = static_cast<std::uint8_t>(Length);
        Out[Start + 1] = static_cast<std::uint8_t>(Length >> 8);
    }

    void Pad()
    {
        while (Out.size() % 4)
            Out.push_back(0);
    }
    void Word(std::uint16_t Value)
    {
        Out.push_back(static_cast<std::uint8_t>(Value));
        Out.push_back(static_cast<std::uint8_t>(Value >> 8));
    }
    void DWord(std::uint32_t Value)
    {
        Word(static_cast<std::uint16_t>(Value));
        Word(static_cast<std::uint16_t>(Value >> 16));
    }
};

const std::u16string RootKey = u"VS_VERSION_INFO";
const std::u16string StringFileInfoKey = u"StringFileInfo";
const std::u16string VarFileInfoKey = u"VarFileInfo";
const std::u16string TranslationKey = u"Translation";

// High and Low undo the split that Parse makes: parts 1, 2, 3, 4 give 0x00010002 and 0x00030004.
std::uint32_t High(const std::uint16_t Parts[4]) { return std::uint32_t(Parts[0]) << 16 | Parts[1]; }
std::uint32_t Low(const std::uint16_t Parts[4]) { return std::uint32_t(Parts[2]) << 16 | Parts[3]; }

} // namespace

// The reference points into this object, so don't hold it across another Parse.
const TVersionFixedInfo &TVersionResource::GetFixedInfo() const
{
    if (!FFixedInfo)
        throw std::runtime_error("the version block has no fixed part");
    return *FFixedInfo;
}

void TVersionResource::Parse(std::span<const std::uint8_t> Block)
{
    const TBlockReader R(Block);
    // An empty block fails here as a truncated header. Bytes after the root's stated length are
    // ignored.
    const TNode Root = R.Node(0, Block.size(), TValueKind::Binary);
    if (Root.Key != RootKey)
        throw EVersionParseError("root key is " + Quoted(Root.Key) + ", expected \"VS_VERSION_INFO\"", HeaderSize);

    std::optional<TVersionFixedInfo> Fixed;
    std::uint32_t StrucVersion = DefaultStrucVersion;
    // A root without a value is valid: parsing goes on, and GetFixedInfo throws later.
    if (Root.ValueEnd != Root.ValueStart) {
        const std::size_t At = Root.ValueStart;
        if (Root.ValueEnd - At != FixedInfoSize)
            throw EVersionParseError("fixed part is " + std::to_string(Root.ValueEnd - At) + " bytes, expected 52", 2);
        if (R.DWord(At) != FixedSignature)
            throw EVersionParseError("fixed part signature is " + Hex32(R.DWord(At)) + ", expected 0xFEEF04BD", At);
        // Kept so that Write can put the same number back.
        StrucVersion = R.DWord(At + 4);
        TVersionFixedInfo F;
        // MS is the offset of the first of two DWORDs. Each stores its low word first, hence the
        // swapped order: bytes 02 00 01 00 give Parts[0] = 1 and Parts[1] = 2.
        const auto Split = [&](std::uint16_t Parts[4], std::size_t MS) {
            Parts[0] = R.Word(MS + 2);
            Parts[1] = R.Word(MS);
            Parts[2] = R.Word(MS + 6);
            Parts[3] = R.Word(MS + 4);
        };
        Split(F.FileVersion, At + 8);
        Split(F.ProductVersion, At + 16);
        F.FileFlagsMask = R.DWord(At + 24);
        F.FileFlags = R.DWord(At + 28);
        F.FileOS = R.DWord(At + 32);
        F.FileType = R.DWord(At + 36);
        F.FileSubtype = R.DWord(At + 40);
        F.FileDate = std::uint64_t(R.DWord(At + 44)) << 32 | R.DWord(At + 48);
        Fixed = F;
    }

    std::vector<TVersionStringTable> Tables;
    std::vector<TVersionTranslation> Translations;
    // Parts with other keys are skipped without error, though their headers must still be well
    // formed.
    R.Children(Root, TValueKind::Text, [&](const TNode &Part) {
        if (Part.Key == StringFileInfoKey) {
            R.Children(Part, TValueKind::Text, [&](const TNode &Table) {
                TVersionStringTable T{Table.Key, {}};
                R.Children(Table, TValueKind::Text, [&](const TNode &String) {
                    // Strings keep the block's order, and repeated keys are kept as separate
                    // entries.
                    T.Strings.push_back({String.Key, R.Text(String)});
                });
                Tables.push_back(std::move(T));
            });
        } else if (Part.Key == VarFileInfoKey) {
            // Binary, since this value is counted in bytes: a length of 8 means two pairs and must
            // not be doubled.
            R.Children(Part, TValueKind::Binary, [&](const TNode &Var) {
                if (Var.Key != TranslationKey)
                    return;
                const std::size_t Bytes = Var.ValueEnd - Var.ValueStart;
                if (Bytes % 4)
                    throw EVersionParseError("Translation value is " + std::to_string(Bytes)
                                                 + " bytes, not a whole number of language/code-page pairs",
                                             Var.Start + 2);
                // Bytes 09 04 B0 04 give language 0x0409 and code page 0x04B0. Pairs from several
                // Translation nodes are joined into one list.
                for (std::size_t At = Var.ValueStart; At < Var.ValueEnd; At += 4)
                    Translations.push_back({R.Word(At), R.Word(At + 2)});
            });
        }
    });

    // Nothing above touches the object, so a throw while reading leaves the earlier contents
    // whole.
    FFixedInfo = Fixed;
    FStrucVersion = StrucVersion;
    FStringFileInfo = std::move(Tables);
    FVarFileInfo = std::move(Translations);
}

// The layout follows what windres and rc emit, so that our block and theirs
// compare equal: text lengths in UTF-16 units counting the NUL, an empty
// string still carries its NUL, containers of text have type 1, the root
// and Translation type 0, padding before every child, none after the last.
std::vector<std::uint8_t> TVersionResource::Write() const
{
    TBlockWriter W;
    const std::size_t Root = W.Begin(RootKey, FFixedInfo ? FixedInfoSize : 0, 0);
    if (FFixedInfo) {
        const TVersionFixedInfo &F = *FFixedInfo;
        // Moves from 38, where the root key ends, to 40, where Node looks for the value.
        W.Pad();
        W.DWord(FixedSignature);
        W.DWord(FStrucVersion);
        W.DWord(High(F.FileVersion));
        W.DWord(Low(F.FileVersion));
        W.DWord(High(F.ProductVersion));
        W.DWord(Low(F.ProductVersion));
        W.DWord(F.FileFlagsMask);
        W.DWord(F.FileFlags);
        W.DWord(F.FileOS);
        W.DWord(F.FileType);
        W.DWord(F.FileSubtype);
        W.DWord(static_cast<std::uint32_t>(F.FileDate >> 32));
        W.DWord(static_cast<std::uint32_t>(F.FileDate));
    }
    // Empty lists get no container node at all.
    if (!FStringFileInfo.empty()) {
        const std::size_t Part = W.Begin(StringFileInfoKey, 0, 1);
        for (const TVersionStringTable &T : FStringFileInfo) {
            const std::size_t Table = W.Begin(T.Key, 0, 1);
            for (const TVersionString &S : T.Strings) {
                // The length field holds size + 1 in 16 bits, so 0xFFFE units is the most it can
                // express. End separately limits the node's size in bytes.
                if (S.Value.size() >= 0xFFFF)
                    throw std::length_error("version string " + Quoted(S.Key) + " is too long");
                const std::size_t String = W.Begin(S.Key, static_cast<std::uint16_t>(S.Value.size() + 1), 1);
                W.Pad();
                for (char16_t C : S.Value)
                    W.Word(C);
                W.Word(0);
                W.End(String, S.Key);
            }
            W.End(Table, T.Key);
        }
        W.End(Part, StringFileInfoKey);
    }
    if (!FVarFileInfo.empty()) {
        // At most 16383 pairs, whose 65532 bytes still fit the 16-bit value length.
        if (FVarFileInfo.size() > 0xFFFF / 4)
            throw std::length_error("too many translations for one version block");
        const std::size_t Part = W.Begin(VarFileInfoKey, 0, 1);
        const std::size_t Var = W.Begin(TranslationKey, static_cast<std::uint16_t>(4 * FVarFileInfo.size()), 0);
        W.Pad();
        for (const TVersionTranslation &T : FVarFileInfo) {
            W.Word(T.Language);
            W.Word(T.CodePage);
        }
        W.End(Var, TranslationKey);
        W.End(Part, VarFileInfoKey);
    }
    W.End(Root, RootKey);
    // Out is a member of a local, so without the move it would be copied.
    return std::move(W.Out);
}
