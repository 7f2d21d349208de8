/*
 * Checks the version resource reader and writer against blocks whose byte offsets are known.
 * Small() builds one 240-byte block, and smallLayout fixes its offsets; Patched and Cut then turn
 * copies of it into the lenient and malformed cases, so a change to Small() or to the written
 * layout moves the offsets all those rows rely on. Data slots hand blocks over as QByteArray, and
 * the test slots turn them back into bytes, parse them and compare content, bytes, or error text
 * and offset. The last tests cover the strict UTF-8 conversion.
 */
#include "tversionresource.h"
#include "utf16.h"

#include <QTest>

#include <cstring>

// Lets a TVersionResource travel through test columns and QFETCH. It must stand at global scope,
// before the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(TVersionResource)

namespace {

using TBytes = std::vector<std::uint8_t>;

TVersionFixedInfo ProgramFixed()
{
    TVersionFixedInfo F;
    F.FileVersion[0] = 1;
    F.FileVersion[3] = 3;
    F.FileFlagsMask = 0x3F;
    F.FileOS = 0x00040004;
    F.FileType = 1;
    return F;
}

// Fixed part, one table "040904E4" holding A = "ab", one translation. Laid
// out as: root 0..240 (key 6..38, fixed part 40..92), StringFileInfo at 92,
// table at 128, string "A" at 152 (value 164..170), VarFileInfo at 172,
// Translation at 204 (value 236..240). The malformed cases patch this.
TVersionResource Small()
{
    TVersionResource R;
    R.SetFixedInfo(ProgramFixed());
    // The table key is the hex language followed by the hex code page, the same pair that the
    // translation below gives as numbers.
    R.SetStringFileInfo({{u"040904E4", {{u"A", u"ab"}}}});
    R.SetVarFileInfo({{0x0409, 0x04E4}});
    return R;
}

// Offset counts bytes from the start of the block; Word replaces the two bytes there.
struct TPatch {
    std::size_t Offset;
    std::uint16_t Word;
};

// Takes the block by value, so one Base serves many rows unchanged. Words go in low byte first:
// 300 (0x012C) is stored as 2C 01. Offset + 1 must lie inside the block, since the indexing does
// not check it.
TBytes Patched(TBytes Block, std::initializer_list<TPatch> Patches)
{
    for (const TPatch &P : Patches) {
        Block[P.Offset] = static_cast<std::uint8_t>(P.Word);
        Block[P.Offset + 1] = static_cast<std::uint8_t>(P.Word >> 8);
    }
    return Block;
}

// Leaves the length words alone, so a cut root still claims its old size. A Size above the present
// one would append zeros instead.
TBytes Cut(TBytes Block, std::size_t Size)
{
    Block.resize(Size);
    return Block;
}

QByteArray Bytes(const TBytes &Block) { return QByteArray(reinterpret_cast<const char *>(Block.data()), Block.size()); }

TBytes Block(const QByteArray &Bytes) { return TBytes(Bytes.begin(), Bytes.end()); }

} // namespace

// Qt Test pairs each slot with the one of the same name plus _data and runs it once per row;
// renaming one of a pair without the other leaves the test without its rows.
class TestVersionResource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void smallLayout();
    void fixedPartByPublishedLayout();
    void roundTrip_data();
    void roundTrip();
    void lenientForms_data();
    void lenientForms();
    void malformed_data();
    void malformed();
    void failedParseKeepsContent();
    void oversizedBlockIsRefused();
    void utf8_data();
    void utf8();
};

// The offsets the malformed cases patch; windres agreement is checked
// elsewhere, this pins down the shape those patches rely on.
void TestVersionResource::smallLayout()
{
    const TBytes B = Small().Write();
    QCOMPARE(B.size(), 240u);
    // Joins two bytes, low byte first. Integer promotion makes the result an int, which is what
    // the plain literals below are compared as.
    const auto Word = [&B](std::size_t At) { return B[At] | B[At + 1] << 8; };
    QCOMPARE(Word(0), 240);    // root
    QCOMPARE(Word(2), 52);     // fixed part
    QCOMPARE(Word(40), 0x04BD);
    // 92 + 78 = 170, although the next child starts at 172: the two padding bytes between siblings
    // belong to neither node's length.
    QCOMPARE(Word(92), 78);    // StringFileInfo, up to the end of "A"
    QCOMPARE(Word(128), 42);   // table
    QCOMPARE(Word(152), 18);   // "A"
    QCOMPARE(Word(154), 3);    // "ab" and its NUL, in characters
    QCOMPARE(Word(172), 68);   // VarFileInfo
    QCOMPARE(Word(204), 36);   // Translation
    QCOMPARE(Word(206), 4);
    QCOMPARE(Word(236), 0x0409);
}

// The root and its fixed part typed out from the published VS_VERSIONINFO
// and VS_FIXEDFILEINFO layouts, with every field a different value: the
// reader must take each field from its own place (the two file-date halves
// above all, which our own writer and reader could swap together unseen),
// and the writer must lay them out the same way.
void TestVersionResource::fixedPartByPublishedLayout()
{
    const std::uint32_t Fixed[13] = {
        0xFEEF04BD,  // dwSignature
        0x00010000,  // dwStrucVersion
        0x00020007,  // dwFileVersionMS: 2.7
        0x00010009,  // dwFileVersionLS: 1.9
        0x0003000B,  // dwProductVersionMS: 3.11
        0x0005000D,  // dwProductVersionLS: 5.13
        0x0000003F,  // dwFileFlagsMask
        0x00000021,  // dwFileFlags
        0x00040004,  // dwFileOS
        0x00000002,  // dwFileType
        0x00000007,  // dwFileSubtype
        0x01D9A2B3,  // dwFileDateMS
        0xC4D5E6F7,  // dwFileDateLS
    };
    // wLength 92, wValueLength 52, wType 0, L"VS_VERSION_INFO", padding to 40.
    TBytes Block = {92, 0, 52, 0, 0, 0};
    for (char16_t C : std::u16string_view(u"VS_VERSION_INFO"))
        Block.insert(Block.end(), {static_cast<std::uint8_t>(C), 0});
    // Two bytes for the key's NUL and two of padding: 6 header bytes and 15 characters end at 36,
    // so the fixed part begins at 40.
    Block.insert(Block.end(), {0, 0, 0, 0});
    for (std::uint32_t Word : Fixed)
        for (int Shift = 0; Shift < 32; Shift += 8)
            Block.push_back(static_cast<std::uint8_t>(Word >> Shift));
    QCOMPARE(Block.size(), 92u);

    TVersionResource R;
    R.Parse(Block);
    const TVersionFixedInfo &F = R.GetFixedInfo();
    // The high half of each 32-bit word comes first: 0x00020007 gives 2, 7. In the block its bytes
    // are 07 00 02 00, so reading plain 16-bit words in order would give 7, 2.
    QCOMPARE(QList<quint16>(std::begin(F.FileVersion), std::end(F.FileVersion)), QList<quint16>({2, 7, 1, 9}));
    QCOMPARE(QList<quint16>(std::begin(F.ProductVersion), std::end(F.ProductVersion)), QList<quint16>({3, 11, 5, 13}));
    QCOMPARE(F.FileFlagsMask, 0x3Fu);
    QCOMPARE(F.FileFlags, 0x21u);
    QCOMPARE(F.FileOS, 0x00040004u);
    QCOMPARE(F.FileType, 2u);
    QCOMPARE(F.FileSubtype, 7u);
    QCOMPARE(F.FileDate, 0x01D9A2B3C4D5E6F7u);
    QCOMPARE(R.GetStrucVersion(), 0x00010000u);
    // Compared as hex text so that a failure prints the bytes that differ.
    QCOMPARE(Bytes(R.Write()).toHex(' '), Bytes(Block).toHex(' '));
}

void TestVersionResource::roundTrip_data()
{
    QTest::addColumn<TVersionResource>("resource");

    TVersionResource Program;
    Program.SetFixedInfo(ProgramFixed());
    Program.SetStringFileInfo({{u"040904E4",
                                {{u"CompanyName", u"Петлянка"}, {u"LegalCopyright", u"Петлянка"}, {u"Comments", u""},
                                 {u"FileDescription", u""}, {u"FileVersion", u"1.0.0.3"}, {u"InternalName", u""},
                                 {u"LegalTrademarks", u""}, {u"OriginalFilename", u""}, {u"ProductName", u""},
                                 {u"ProductVersion", u""}}}});
    Program.SetVarFileInfo({{0x0409, 0x04E4}});
    QTest::newRow("program") << Program;

    QTest::newRow("nothing but the root") << TVersionResource();

    TVersionResource NoFixed = Program;
    NoFixed.ClearFixedInfo();
    QTest::newRow("no fixed part") << NoFixed;

    TVersionResource Full;
    TVersionFixedInfo F;
    // 65535 and 0x8000 have the top bit set, so handling a part as a signed number would show.
    const std::uint16_t Parts[4] = {65535, 1, 0x8000, 7};
    std::copy(Parts, Parts + 4, F.FileVersion);
    std::copy(Parts, Parts + 4, F.ProductVersion);
    F.FileFlagsMask = 0xFFFFFFFF;
    F.FileFlags = 0x80000001;
    F.FileOS = 0x12345678;
    F.FileType = 0xFFFFFFFE;
    F.FileSubtype = 9;
    F.FileDate = 0x0123456789ABCDEF;  // the two halves must not swap
    Full.SetFixedInfo(F);
    Full.SetStrucVersion(0x00020001);
    QTest::newRow("every fixed field") << Full;

    TVersionResource Many;
    Many.SetStringFileInfo({
        {u"040904E4", {{u"Smile", u"\U0001F600"}, {u"Lone", std::u16string(1, char16_t(0xD800))}, {u"", u"empty key"}}},
        {u"041904E3", {{u"Name", u"Игра \"в кавычках\"\\"}, {u"Odd", u"abc"}, {u"Even", u"ab"}}},
        {u"000004B0", {}},
    });
    // 1200 is 0x04B0, the code page in the third table's key.
    Many.SetVarFileInfo({{0x0409, 0x04E4}, {0x0419, 0x04E3}, {0, 1200}});
    QTest::newRow("tables, translations, odd and even lengths, surrogates") << Many;
}

void TestVersionResource::roundTrip()
{
    QFETCH(TVersionResource, resource);
    const TBytes Written = resource.Write();
    QCOMPARE(Written.size() % 2, 0u);
    // The root's length word must cover the whole block, final byte included.
    QCOMPARE(std::size_t(Written[0] | Written[1] << 8), Written.size());
    TVersionResource Read;
    Read.Parse(Written);
    QVERIFY(Read == resource);
    // Writing again also catches a difference that operator== might not look at.
    QVERIFY(Read.Write() == Written);
}

// Forms that other resource compilers emit or that the format allows; each
// must read as the block it stands for.
void TestVersionResource::lenientForms_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<TVersionResource>("expected");

    const TBytes Base = Small().Write();
    QTest::newRow("as written") << Bytes(Base) << Small();
    // Taken as characters, 6 would need 12 bytes, but only 6 remain in the node (164 to 170), so
    // the reader has to take the length as bytes.
    QTest::newRow("string length in bytes") << Bytes(Patched(Base, {{154, 6}})) << Small();
    QTest::newRow("string typed binary") << Bytes(Patched(Base, {{156, 0}})) << Small();
    // Each of the three nodes now ends at 172 instead of 170: 152 + 20, 128 + 44 and 92 + 80. They
    // change together, as a child may not outrun its parent.
    QTest::newRow("lengths count the last padding")
        << Bytes(Patched(Base, {{152, 20}, {128, 44}, {92, 80}})) << Small();

    TBytes Trailing = Base;
    // The root still says 240, so these five bytes lie beyond it and must not be read as another
    // node.
    Trailing.insert(Trailing.end(), {0xFF, 0xFF, 0x01, 0x00, 0x00});
    QTest::newRow("bytes after the root ignored") << Bytes(Trailing) << Small();

    TVersionResource Empty = Small();
    Empty.SetStringFileInfo({{u"040904E4", {{u"A", u""}}}});
    // The node keeps its length of 18, so "ab" is still there in the bytes; the zero value length
    // alone makes the string empty.
    QTest::newRow("zero value length") << Bytes(Patched(Base, {{154, 0}})) << Empty;

    TVersionResource NoTranslation = Small();
    NoTranslation.SetVarFileInfo({});
    // Offset 178 is the first key character of VarFileInfo (172 + 6), and 210 in the next row that
    // of Translation (204 + 6).
    QTest::newRow("unknown root child skipped") << Bytes(Patched(Base, {{178, 'X'}})) << NoTranslation;
    QTest::newRow("other Var skipped") << Bytes(Patched(Base, {{210, 'X'}})) << NoTranslation;

    // The root ends right after its last child's value: no room for padding.
    TVersionResource Tight = Small();
    Tight.SetVarFileInfo({});
    TBytes TightBlock = Tight.Write();
    // Guards the row itself: a size divisible by 4 would mean the block no longer ends unpadded.
    QCOMPARE(TightBlock.size() % 4, 2u);
    QTest::newRow("no final padding") << Bytes(TightBlock) << Tight;
}

void TestVersionResource::lenientForms()
{
    QFETCH(QByteArray, block);
    QFETCH(TVersionResource, expected);
    TVersionResource R;
    R.Parse(Block(block));
    QVERIFY(R == expected);
}

void TestVersionResource::malformed_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("offset");

    const TBytes Base = Small().Write();
    QTest::newRow("empty") << QByteArray() << "truncated node header (0 bytes left) at offset 0" << 0;
    QTest::newRow("header cut") << Bytes(Cut(Base, 5)) << "truncated node header (5 bytes left) at offset 0" << 0;
    QTest::newRow("block cut") << Bytes(Cut(Base, 100))
                               << "node length 240 runs past the end of the data (100 bytes left) at offset 0" << 0;
    // Six header bytes and the NUL of an empty key already make 8.
    QTest::newRow("root too short") << Bytes(Patched(Base, {{0, 7}})) << "node length 7 is too small at offset 0" << 0;
    QTest::newRow("root key") << Bytes(Patched(Base, {{34, 'X'}}))
                              << "root key is \"VS_VERSION_INFX\", expected \"VS_VERSION_INFO\" at offset 6" << 6;
    // A root of 20 bytes ends inside its key, after seven characters.
    QTest::newRow("key without NUL") << Bytes(Patched(Base, {{0, 20}}))
                                     << "key is not NUL-terminated within its node at offset 6" << 6;
    QTest::newRow("fixed part size") << Bytes(Patched(Base, {{2, 48}})) << "fixed part is 48 bytes, expected 52 at offset 2"
                                     << 2;
    QTest::newRow("signature") << Bytes(Patched(Base, {{40, 0x04BE}}))
                               << "fixed part signature is 0xFEEF04BE, expected 0xFEEF04BD at offset 40" << 40;
    QTest::newRow("root value past node")
        << Bytes(Patched(Base, {{2, 300}}))
        << "value length 300 of \"VS_VERSION_INFO\" runs past its node (200 bytes left) at offset 2" << 2;
    QTest::newRow("child past parent") << Bytes(Patched(Base, {{92, 200}}))
                                       << "node length 200 runs past its parent (148 bytes left) at offset 92" << 92;
    // A reader that stepped on by this length would stay at the same place forever.
    QTest::newRow("child of length 0") << Bytes(Patched(Base, {{152, 0}}))
                                       << "node length 0 is too small at offset 152" << 152;
    // 20 does not fit the 6 bytes left whether counted in characters or in bytes, unlike the 6
    // accepted among the lenient forms.
    QTest::newRow("string value past node")
        << Bytes(Patched(Base, {{154, 20}})) << "value length 20 of \"A\" runs past its node (6 bytes left) at offset 154"
        << 154;
    QTest::newRow("half a translation")
        << Bytes(Patched(Base, {{206, 2}}))
        << "Translation value is 2 bytes, not a whole number of language/code-page pairs at offset 206" << 206;

    // The root now takes in four zero bytes after VarFileInfo, too few for the 6-byte header of
    // another child.
    TBytes Longer = Patched(Base, {{0, 244}});
    Longer.insert(Longer.end(), 4, 0);
    QTest::newRow("stray bytes after the last child")
        << Bytes(Longer) << "truncated node header (4 bytes left) at offset 240" << 240;
}

void TestVersionResource::malformed()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, message);
    QFETCH(int, offset);
    TVersionResource R;
    // An exception of another type is not caught here and fails the test too.
    try {
        R.Parse(Block(block));
        QFAIL("a malformed block was accepted");
    } catch (const EVersionParseError &E) {
        QCOMPARE(QString::fromUtf8(E.what()), message);
        QCOMPARE(E.Offset(), std::size_t(offset));
    }
}

void TestVersionResource::failedParseKeepsContent()
{
    TVersionResource R;
    R.Parse(Small().Write());
    // The fault sits in the block's last node, behind a sound fixed part and string table, so a
    // reader that stored parts as it went would leave R changed.
    QVERIFY_THROWS_EXCEPTION(EVersionParseError, R.Parse(Patched(Small().Write(), {{206, 2}})));
    QVERIFY(R == Small());
}

void TestVersionResource::oversizedBlockIsRefused()
{
    TVersionResource R;
    // Each value takes about 40,000 bytes and fits a 16-bit length by itself; the two together
    // pass 65,535, so it is the enclosing nodes that cannot state their length.
    R.SetStringFileInfo({{u"040904E4", {{u"Long", std::u16string(20000, u'x')}, {u"Longer", std::u16string(20000, u'y')}}}});
    QVERIFY_THROWS_EXCEPTION(std::length_error, R.Write());
}

void TestVersionResource::utf8_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii and Cyrillic") << QByteArray("Петлянка 1.0") << true;
    QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x98\x80") << true;
    // In order, the bad rows are a slash spelled in two bytes, U+D800 spelled in three, a lead
    // byte with nothing after it, and a continuation byte with no lead.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("cut sequence") << QByteArray("a\xD0") << false;
    QTest::newRow("stray continuation") << QByteArray("\x80") << false;
}

void TestVersionResource::utf8()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, valid);
    const std::string Text = utf8.toStdString();
    if (!valid) {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Utf8ToUtf16(Text));
        // Without this the invalid text would be converted again below and throw outside the
        // check.
        return;
    }
    const std::u16string Wide = Utf8ToUtf16(Text);
    // Qt's own decoder serves as the independent reference; the way back is then checked against
    // the original bytes.
    QCOMPARE(QString::fromStdU16String(Wide), QString::fromUtf8(utf8));
    QCOMPARE(Utf16ToUtf8(Wide), Text);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestVersionResource)
#include "test_versionresource.moc"
