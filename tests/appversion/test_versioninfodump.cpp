/*
 * Runs the dump program on files made here and compares its exit code, standard output and
 * standard error with what each row expects. dump_data builds the rows: TPe and TElf wrap a
 * version block in a small program file, and their With methods return copies with one place
 * overwritten, so that a row tests one fault. dump then writes a row's bytes to disk, starts the
 * program on them and compares. Many expected messages quote offsets and sizes that follow from
 * the layouts in TPe and TElf, so a change to a layout must be carried over to those rows.
 */
#include "tversionresource.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <QtEndian>

namespace {

// Gives a null array when the file cannot be opened. In a row that would mean "no file at all", so
// dump_data checks the block and the program it reads before using them.
QByteArray ReadAll(const QString &Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// QByteArray copies the bytes, so the result stays valid after a temporary vector passed in is
// gone.
QByteArray Bytes(const std::vector<std::uint8_t> &B) { return QByteArray(reinterpret_cast<const char *>(B.data()), B.size()); }

// Backslashes are doubled before quotes are escaped; the other way round, the backslash just put
// before a quote would be doubled too. Control characters pass through as they are, so the text
// must hold none.
QByteArray JsonText(const QByteArray &Utf8)
{
    QByteArray S = Utf8;
    return '"' + S.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

// At is a byte offset and need not be aligned. Neither function grows the array, so the field must
// already lie inside it.
void Put16(QByteArray &B, qsizetype At, quint16 V) { qToLittleEndian(V, B.data() + At); }
void Put32(QByteArray &B, qsizetype At, quint32 V) { qToLittleEndian(V, B.data() + At); }

// A minimal PE file built from the published layout, independent of the
// reader under test: MS-DOS header, PE header, optional header with 16
// data directories, one section .rsrc whose resource tree holds one
// version resource (type 16, id 1, language 0) with the given block. The
// offsets of every field a damaged row patches are named here.
struct TPe {
    static constexpr qsizetype PeAt = 0x40;
    // The PE signature takes 4 bytes and the machine type 2, so the section count follows at 6.
    // The whole file header is 20 bytes long, which puts the optional header at 4 + 20 = 24.
    static constexpr qsizetype SectionCount = PeAt + 6;
    static constexpr qsizetype Optional = PeAt + 24;
    static constexpr qsizetype Rsrc = 0x200;          // file offset of .rsrc
    // Differs from the file offset 0x200 on purpose of the test: a reader that took an RVA for a
    // file offset would look in the wrong place.
    static constexpr quint32 RsrcRva = 0x1000;
    static constexpr qsizetype TypeDirectory = Rsrc;  // the tree's root
    static constexpr qsizetype TypeEntry = Rsrc + 16;
    // A directory with one entry takes 16 + 8 = 0x18 bytes, so the three levels start at 0, 0x18
    // and 0x30 of the tree and the data entry at 0x48. That entry is 16 bytes long, so the block
    // starts at 0x58, which is 0x258 in the file.
    static constexpr qsizetype NameEntry = Rsrc + 0x18 + 16;
    static constexpr qsizetype DataEntry = Rsrc + 0x48;
    static constexpr qsizetype Block = Rsrc + 0x58;

    bool Is64;
    QByteArray File;

    // The 16 data directories of 8 bytes come last: 96 + 128 = 224 for PE32 and 112 + 128 = 240
    // for PE32+.
    qsizetype OptionalSize() const { return Is64 ? 240 : 224; }
    // Resources are the third data directory, hence the two entries of 8 bytes skipped.
    qsizetype ResourceDirectory() const { return Optional + (Is64 ? 112 : 96) + 2 * 8; }
    // The section table follows the optional header directly: 0x58 + 224 = 0x138 for PE32, the
    // offset one of the messages below quotes. Even for PE32+ its single 40-byte header ends
    // before .rsrc at 0x200.
    qsizetype Section() const { return Optional + OptionalSize(); }

    TPe(bool Is64Bit, const QByteArray &VersionBlock) : Is64(Is64Bit)
    {
        // Sized once for everything up to the end of the block. Fields not written below stay
        // zero, and the later replace calls swap equal lengths, so no offset shifts.
        File = QByteArray(Block + VersionBlock.size(), '\0');
        File[0] = 'M';
        File[1] = 'Z';
        Put32(File, 0x3C, PeAt);
        File.replace(PeAt, 4, QByteArray("PE\0\0", 4));
        Put16(File, PeAt + 4, Is64 ? 0x8664 : 0x14C);
        Put16(File, SectionCount, 1);
        Put16(File, PeAt + 20, OptionalSize());
        Put16(File, Optional, Is64 ? 0x20B : 0x10B);
        // The number of data directories, which stands in the 4 bytes just before the first of
        // them.
        Put32(File, Optional + (Is64 ? 108 : 92), 16);
        // Covers the directories, the data entry and the block. The resource directory and both
        // section sizes use it, so the section ends exactly where the file does and any larger
        // size runs past both.
        const quint32 TreeSize = quint32(Block - Rsrc + VersionBlock.size());
        Put32(File, ResourceDirectory(), RsrcRva);
        Put32(File, ResourceDirectory() + 4, TreeSize);
        File.replace(Section(), 5, ".rsrc");
        Put32(File, Section() + 8, TreeSize);   // VirtualSize
        Put32(File, Section() + 12, RsrcRva);   // VirtualAddress
        Put32(File, Section() + 16, TreeSize);  // SizeOfRawData
        Put32(File, Section() + 20, Rsrc);      // PointerToRawData
        // Each directory: 16-byte header (id entry count at 14), then entries
        // of id and offset, the high bit marking a subdirectory.
        const auto Directory = [this](qsizetype At, quint32 Id, quint32 Target) {
            Put16(File, At + 14, 1);
            Put32(File, At + 16, Id);
            Put32(File, At + 20, Target);
        };
        // Type 16, then id 1, then language 0. The targets count from the start of the tree:
        // 0x80000018 is the subdirectory at 0x18, while 0x48 has no high bit and so leads to the
        // data entry.
        Directory(Rsrc, 16, 0x80000018);
        Directory(Rsrc + 0x18, 1, 0x80000030);
        Directory(Rsrc + 0x30, 0, 0x48);
        // Unlike the offsets in the directories, the data entry holds an RVA: 0x1000 + 0x58 =
        // 0x1058.
        Put32(File, DataEntry, RsrcRva + quint32(Block - Rsrc));
        Put32(File, DataEntry + 4, quint32(VersionBlock.size()));
        File.replace(Block, VersionBlock.size(), VersionBlock);
    }

    QByteArray With(qsizetype At, quint32 Value, int Bytes = 4) const
    {
        // The copy shares its bytes with File until the first write detaches it, so File stays
        // whole and one TPe can serve many rows.
        QByteArray B = File;
        if (Bytes == 2)
            Put16(B, At, quint16(Value));
        else if (Bytes == 4)
            Put32(B, At, Value);
        else
            qFatal("TPe::With writes 2 or 4 bytes, not %d", Bytes);
        return B;
    }
};

// T sets how many bytes are written, so callers name it: deduced from a plain literal it would be
// int, and a 2-byte field would overwrite its neighbour.
template<typename T>
void PutElf(QByteArray &B, qsizetype At, T V, bool BigEndian)
{
    if (BigEndian)
        qToBigEndian(V, B.data() + At);
    else
        qToLittleEndian(V, B.data() + At);
}

// A minimal ELF file built from the published layout: a 64-bit
// little-endian one finds its notes through a PT_NOTE program header, a
// 32-bit big-endian one, like an object file, through an SHT_NOTE section.
// Both carry a GNU note first, then the resource note with the block.
struct TElf {
    // Decides the byte order as well: the constructor and With both take big-endian to mean not
    // 64-bit.
    bool Is64;
    QByteArray File;
    qsizetype Notes = 0;
    qsizetype ResourceNote = 0;
    qsizetype Header = 0;  // the program or section header that points at the notes

    TElf(bool Is64Bit, const QByteArray &VersionBlock) : Is64(Is64Bit)
    {
        const bool Big = !Is64;
        // A note is three 32-bit words (name size, descriptor size, type), then the name and the
        // descriptor, each padded to a multiple of 4. The sizes leave the padding out. -size & 3
        // gives the padding: 0 for 12 bytes, 3 for 5.
        const auto Note = [Big](const QByteArray &Name, quint32 Type, const QByteArray &Desc) {
            QByteArray N(12, '\0');
            PutElf<quint32>(N, 0, quint32(Name.size()), Big);
            PutElf<quint32>(N, 4, quint32(Desc.size()), Big);
            PutElf<quint32>(N, 8, Type, Big);
            N += Name + QByteArray(-Name.size() & 3, '\0') + Desc + QByteArray(-Desc.size() & 3, '\0');
            return N;
        };
        // The descriptor starts with the resource id, here 1, and the language, left at 0; the
        // version block follows these 8 bytes.
        QByteArray IdLanguage(8, '\0');
        PutElf<quint32>(IdLanguage, 0, 1, Big);
        // The explicit lengths count the terminating zero, which belongs to a note's name: 4 for
        // GNU, 12 for WinResource. This first note takes 12 + 4 + 4 = 20 bytes, and a reader has
        // to step over it to reach the resource note.
        const QByteArray Gnu = Note(QByteArray("GNU", 4), 3, QByteArray(4, 'x'));
        const QByteArray Resource = Note(QByteArray("WinResource", 12), 16, IdLanguage + VersionBlock);

        Header = Is64 ? 64 : 52;
        // The notes follow the ELF header and the one table in use: 64 + 56 = 120 with a single
        // program header, 52 + 2 * 40 = 132 with two section headers.
        Notes = Header + (Is64 ? 56 : 80);
        ResourceNote = Notes + Gnu.size();
        File = QByteArray(Notes, '\0') + Gnu + Resource;
        // The literal is split because E is a hexadecimal digit and would otherwise become part of
        // the \x escape.
        File.replace(0, 4, "\x7F" "ELF");
        // The identification bytes: class (2 for 64-bit), byte order (2 for big-endian) and format
        // version.
        File[4] = char(Is64 ? 2 : 1);
        File[5] = char(Big ? 2 : 1);
        File[6] = 1;
        const quint64 NotesSize = quint64(Gnu.size() + Resource.size());
        if (Is64) {
            PutElf<quint16>(File, 16, 2, Big);      // e_type: executable
            PutElf<quint64>(File, 32, 64, Big);     // e_phoff
            PutElf<quint16>(File, 54, 56, Big);     // e_phentsize
            PutElf<quint16>(File, 56, 1, Big);      // e_phnum
            PutElf<quint32>(File, 64, 4, Big);      // p_type: PT_NOTE
            // p_offset, then p_filesz and p_align.
            PutElf<quint64>(File, 64 + 8, quint64(Notes), Big);
            PutElf<quint64>(File, 64 + 32, NotesSize, Big);
            PutElf<quint64>(File, 64 + 48, 4, Big);
        } else {
            PutElf<quint16>(File, 16, 1, Big);      // e_type: relocatable
            PutElf<quint32>(File, 32, 52, Big);     // e_shoff
            PutElf<quint16>(File, 46, 40, Big);     // e_shentsize
            PutElf<quint16>(File, 48, 2, Big);      // e_shnum: the null section and the notes
            // Moves on from the table's start to its second header, past the null section. Notes
            // was worked out from the earlier value and must not be computed again after this.
            Header = 52 + 40;
            PutElf<quint32>(File, Header + 4, 7, Big);  // sh_type: SHT_NOTE
            // sh_offset, then sh_size and sh_addralign.
            PutElf<quint32>(File, Header + 16, quint32(Notes), Big);
            PutElf<quint32>(File, Header + 20, quint32(NotesSize), Big);
            PutElf<quint32>(File, Header + 32, 4, Big);
        }
    }

    // Writes in the file's own byte order and leaves File as it is. Value is cut to the width
    // given, which has no default because the fields patched here are 1 to 8 bytes wide.
    QByteArray With(qsizetype At, quint64 Value, int Bytes) const
    {
        QByteArray B = File;
        const bool Big = !Is64;
        // A field's own width only: a wider write would change its
        // neighbours too, and the case would test something else.
        switch (Bytes) {
        case 1: B[At] = char(Value); break;
        case 2: PutElf<quint16>(B, At, quint16(Value), Big); break;
        case 4: PutElf<quint32>(B, At, quint32(Value), Big); break;
        case 8: PutElf<quint64>(B, At, Value, Big); break;
        default: qFatal("TElf::With writes 1, 2, 4 or 8 bytes, not %d", Bytes);
        }
        return B;
    }
};

} // namespace

class TestVersionInfoDump : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dump_data();
    void dump();

private:
    // Holds one file for each row that has bytes, named after the row; the directory goes away
    // with the test object.
    QTemporaryDir FDir;
};

// Each row: the file's bytes (a null array means no file at all), then the
// expected exit code, standard output and the start of standard error
// (after "versioninfo-dump: FILE: ").
void TestVersionInfoDump::dump_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("fault");

    const QByteArray Own = ReadAll(QStringLiteral(OWN_BLOCK));
    // Leaves before any row is made: an empty block would otherwise be wrapped into program files
    // that test nothing.
    QVERIFY(!Own.isEmpty());
    const QByteArray Maker = JsonText(PETLYANKA_MAKER);
    // The dump prints numbers in decimal: file_os 262148 is 0x00040004, and the translation [1033,
    // 1252] is 0x0409 and 0x04E4, the same pair as in the key 040904E4.
    const QByteArray OwnJson =
        "{\"fixed\": {\"signature\": 4277077181, \"struc_version\": 65536, \"file_version\": [1,0,0,3], "
           "\"product_version\": [0,0,0,0], \"file_flags_mask\": 63, \"file_flags\": 0, \"file_os\": 262148, "
           "\"file_type\": 1, \"file_subtype\": 0, \"file_date\": 0}, \"string_tables\": [{\"key\": \"040904E4\", "
           "\"strings\": [[\"CompanyName\", " + Maker + "], [\"LegalCopyright\", " + Maker + "], "
           "[\"Comments\", \"\"], [\"FileDescription\", \"\"], [\"FileVersion\", \"1.0.0.3\"], "
           "[\"InternalName\", \"\"], [\"LegalTrademarks\", \"\"], [\"OriginalFilename\", \"\"], "
           "[\"ProductName\", \"\"], [\"ProductVersion\", \"\"]]}], \"translations\": [[1033, 1252]]}\n";
    QTest::newRow("the program's own block") << Own << 0 << OwnJson << QByteArray();

    TVersionResource Odd;
    TVersionFixedInfo F;
    // Both 32-bit halves are set, and differently, so a lost or swapped half would show: 1 * 2^32
    // + 2 = 4294967298.
    F.FileDate = 0x0000000100000002;
    Odd.SetFixedInfo(F);
    Odd.SetStringFileInfo({{u"0000", {{u"q\"b\\s/", u"\x01\b\f\n\r\t\x1F\x7F"}}},
                           {u"T", {{u"Ж\U0001F600", std::u16string{u'a', char16_t(0xDC00), u'b'}}}}});
    Odd.SetVarFileInfo({{0, 0}, {65535, 1200}});
    QTest::newRow("every character escaped or passed through")
        << Bytes(Odd.Write()) << 0
        << QByteArray("{\"fixed\": {\"signature\": 4277077181, \"struc_version\": 65536, \"file_version\": [0,0,0,0], "
                      "\"product_version\": [0,0,0,0], \"file_flags_mask\": 0, \"file_flags\": 0, \"file_os\": 0, "
                      "\"file_type\": 0, \"file_subtype\": 0, \"file_date\": 4294967298}, \"string_tables\": "
                      "[{\"key\": \"0000\", \"strings\": [[\"q\\\"b\\\\s/\", \"\\u0001\\b\\f\\n\\r\\t\\u001f\x7F\"]]}, "
                      "{\"key\": \"T\", \"strings\": [[\"Ж\xF0\x9F\x98\x80\", \"a\\udc00b\"]]}], "
                      "\"translations\": [[0, 0], [65535, 1200]]}\n")
        << QByteArray();

    // Without SetFixedInfo the fixed part is printed as null, while the missing tables and
    // translations give empty arrays; no key is dropped.
    TVersionResource Bare;
    QTest::newRow("no fixed part")
        << Bytes(Bare.Write()) << 0 << QByteArray("{\"fixed\": null, \"string_tables\": [], \"translations\": []}\n")
        << QByteArray();

    // The length at the start of the block survives the cut, so the message sets the full length
    // against the 100 bytes left.
    QTest::newRow("truncated") << Own.left(100) << 1 << QByteArray()
                               << QByteArray("node length " + QByteArray::number(Own.size())
                                             + " runs past the end of the data (100 bytes left) at offset 0\n");
    // QByteArray("") is empty but not null, so dump creates a file of 0 bytes; the null array in
    // the next row makes it create none.
    QTest::newRow("empty file") << QByteArray("") << 1 << QByteArray()
                                << QByteArray("truncated node header (0 bytes left) at offset 0\n");
    QTest::newRow("missing file") << QByteArray() << 1 << QByteArray() << QByteArray("cannot open file\n");

    // Program files: the same block found inside them prints the same line.
    const QByteArray Program = ReadAll(QStringLiteral(OWN_PROGRAM));
    QVERIFY(!Program.isEmpty());
    QTest::newRow("ELF program carrying the note") << Program << 0 << OwnJson << QByteArray();
    // Each format in both widths. The expected line is the one for the bare block, so the kind of
    // file around it must leave no trace in the output.
    for (const bool Is64 : {false, true}) {
        const TPe Pe(Is64, Own);
        const QByteArray Kind = Is64 ? "PE32+" : "PE32";
        QTest::newRow(Kind + " with the block") << Pe.File << 0 << OwnJson << QByteArray();
        const TElf Elf(Is64, Own);
        QTest::newRow(Is64 ? "ELF64 little-endian, program header" : "ELF32 big-endian, section header")
            << Elf.File << 0 << OwnJson << QByteArray();
    }
#ifdef PE32_VERSION_DLL
    // Libraries linked by a real linker, made where its i686 binutils are.
    const QByteArray Pe32Json =
        "{\"fixed\": {\"signature\": 4277077181, \"struc_version\": 65536, \"file_version\": [2,7,1,9], "
        "\"product_version\": [2,7,0,0], \"file_flags_mask\": 63, \"file_flags\": 0, \"file_os\": 4, "
        "\"file_type\": 2, \"file_subtype\": 0, \"file_date\": 133316556969338615}, \"string_tables\": "
        "[{\"key\": \"041904E3\", \"strings\": [[\"FileDescription\", \"Проверка\"], [\"FileVersion\", \"2.7.1.9\"]]}], "
        "\"translations\": [[1049, 1251], [1033, 1200]]}\n";
    QTest::newRow("PE32 library linked by binutils") << ReadAll(QStringLiteral(PE32_VERSION_DLL)) << 0 << Pe32Json
                                                     << QByteArray();
    QTest::newRow("PE32 library without a version") << ReadAll(QStringLiteral(PE32_NOVERSION_DLL)) << 1 << QByteArray()
                                                    << QByteArray("PE file has no version resource (no resources of type 16)\n");
#endif

    // Programs without a version.
    const TPe Pe(false, Own);
    // Overwrites the entry's id, its first 4 bytes; the offset in the next 4 still leads to a
    // sound subtree.
    QTest::newRow("PE: other resource type") << Pe.With(TPe::TypeEntry, 10) << 1 << QByteArray()
                                             << QByteArray("PE file has no version resource (no resources of type 16)\n");
    QTest::newRow("PE: version id 2 only") << Pe.With(TPe::NameEntry, 2) << 1 << QByteArray()
                                           << QByteArray("PE file has no version resource with id 1\n");
    // An RVA of 0 marks the directory as absent, although its size is still set.
    QTest::newRow("PE: no resource directory") << Pe.With(Pe.ResourceDirectory(), 0) << 1 << QByteArray()
                                               << QByteArray("PE file has no resource directory, so no version resource\n");
    const TElf Elf(true, Own);
    // The name starts after the note's three words, at 12. Two bytes turn "WinResource" into an X
    // and a zero, while the name size stays 12, so the note is still well formed and only its
    // owner differs.
    QTest::newRow("ELF: note of another owner") << Elf.With(Elf.ResourceNote + 12, 'X', 2) << 1 << QByteArray()
                                                << QByteArray("ELF file has no version note (owner WinResource, type 16, id 1)\n");

    // Damaged programs: each offset or size that points outside the file,
    // or outside the structure holding it, is named.
    const QByteArray PeSize = QByteArray::number(Pe.File.size());
    QTest::newRow("PE: MS-DOS header points past the end") << Pe.With(0x3C, 0x10000) << 1 << QByteArray()
        << QByteArray("MS-DOS program without a PE header (no \"PE\\0\\0\" at offset 0x10000)\n");
    // 62 bytes end in the middle of the 4-byte field at 0x3C.
    QTest::newRow("PE: MS-DOS header cut") << Pe.File.left(0x3E) << 1 << QByteArray()
        << QByteArray("PE file: MS-DOS header at offset 0x3c (4 bytes) runs past the end of the file (62 bytes)\n");
    QTest::newRow("PE: too many sections") << Pe.With(TPe::SectionCount, 0xFFFF, 2) << 1 << QByteArray()
        << "PE file: section table at offset 0x138 claims 65535 entries of 40 bytes, more than the file (" + PeSize
               + " bytes) holds\n";
    QTest::newRow("PE: unknown optional header") << Pe.With(TPe::Optional, 0x107, 2) << 1 << QByteArray()
        << QByteArray("PE file: unknown optional header magic 0x107 (neither PE32 nor PE32+)\n");
    QTest::newRow("PE: resources outside every section") << Pe.With(Pe.ResourceDirectory(), 0x5000) << 1 << QByteArray()
        << QByteArray("PE file: resource type directory at RVA 0x5000 lies in no section's data\n");
    // The high bit stays set, so the entry still means a subdirectory, now at 0x7FFF0.
    QTest::newRow("PE: subdirectory past the tree") << Pe.With(TPe::TypeEntry + 4, 0x8007FFF0) << 1 << QByteArray()
        << QByteArray("PE file: version name directory at offset 0x7fff0 of the resource directory (16 bytes) runs past "
                      "its end (" + QByteArray::number(Pe.File.size() - TPe::Rsrc) + " bytes)\n");
    // Two 16-bit counts stand at 12 and 14, for named entries and for id entries. Little-endian
    // 0x7FFF0000 leaves the first at 0 and makes the second 32767, and 32767 * 8 = 262136 bytes,
    // counted from the end of the 16-byte header.
    QTest::newRow("PE: more entries than the tree holds") << Pe.With(TPe::TypeDirectory + 12, 0x7FFF0000) << 1
        << QByteArray()
        << QByteArray("PE file: resource type directory at offset 0x10 of the resource directory (262136 bytes) runs past "
                      "its end (" + QByteArray::number(Pe.File.size() - TPe::Rsrc) + " bytes)\n");
    // The same offset as before without the high bit, which makes the entry point to data one
    // level too early.
    QTest::newRow("PE: type entry points to data") << Pe.With(TPe::TypeEntry + 4, 0x18) << 1 << QByteArray()
        << QByteArray("PE file: type 16 entry points to data, not to a directory\n");
    QTest::newRow("PE: data past its section") << Pe.With(TPe::DataEntry + 4, 0x10000) << 1 << QByteArray()
        << QByteArray("PE file: version resource data at RVA 0x1058 (65536 bytes) runs past the end of section 1 (RVA "
                      "0x1000, " + QByteArray::number(Pe.File.size() - TPe::Rsrc) + " bytes in the file)\n");
    QTest::newRow("PE: section data past the end") << Pe.With(Pe.Section() + 20, 0x100000) << 1 << QByteArray()
        << "PE file: resource type directory at offset 0x100000 (16 bytes) runs past the end of the file (" + PeSize
               + " bytes)\n";
    // Cuts 8 bytes into the block, at 0x258 + 8 = 608. Headers and tree are whole and still
    // promise the full block.
    QTest::newRow("PE: file cut inside the block") << Pe.File.left(TPe::Block + 8) << 1 << QByteArray()
        << "PE file: version resource data at offset 0x258 (" + QByteArray::number(Own.size())
               + " bytes) runs past the end of the file (608 bytes)\n";
    // The block opens with its 16-bit node length. The offset in the message counts from the start
    // of the block, not of the file.
    QTest::newRow("PE: damaged block") << Pe.With(TPe::Block, 7, 2) << 1 << QByteArray()
        << QByteArray("PE32 file's version resource: node length 7 is too small at offset 0\n");

    const QByteArray ElfSize = QByteArray::number(Elf.File.size());
    QTest::newRow("ELF: unknown class") << Elf.With(4, 3, 1) << 1 << QByteArray()
                                        << QByteArray("ELF file: unknown class 3\n");
    // Offset 56 is e_phnum, the number of program headers.
    QTest::newRow("ELF: program headers past the end") << Elf.With(56, 1000, 2) << 1 << QByteArray()
        << "ELF64 file: program header table at offset 0x40 claims 1000 entries of 56 bytes, more than the file ("
               + ElfSize + " bytes) holds\n";
    QTest::newRow("ELF: note segment past the end") << Elf.With(64 + 8, 0x100000, 8) << 1 << QByteArray()
        << "ELF64 file: note segment at offset 0x100000 (" + QByteArray::number(Elf.File.size() - Elf.Notes)
               + " bytes) runs past the end of the file (" + ElfSize + " bytes)\n";
    // The descriptor size is the note's second word. Offset 0x14 in the message is the length of
    // the GNU note before it.
    QTest::newRow("ELF: note runs past its segment") << Elf.With(Elf.ResourceNote + 4, 0x10000, 4) << 1 << QByteArray()
        << QByteArray("note at offset 0x14 of its segment: descriptor of 65536 bytes runs past the end\n");
    const TElf Elf32(false, Own);
    // Offset 32 is e_shoff in the 32-bit header; the 80 bytes are its two section headers of 40.
    QTest::newRow("ELF32: section headers past the end") << Elf32.With(32, 0x7FFFFFF0, 4) << 1 << QByteArray()
        << "ELF32 file: section header table at offset 0x7ffffff0 (80 bytes) runs past the end of the file ("
               + QByteArray::number(Elf32.File.size()) + " bytes)\n";
}

void TestVersionInfoDump::dump()
{
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, fault);

    // The row's name becomes the file name, so it must be unique and hold no slash. The path is
    // needed again below, as error messages begin with it.
    const QString Path = FDir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    if (!file.isNull()) {
        // F lives only in this block: leaving it closes the file and flushes the bytes before the
        // program starts.
        QFile F(Path);
        QVERIFY(F.open(QIODevice::WriteOnly));
        F.write(file);
    }
    QProcess Dump;
    Dump.start(QStringLiteral(VERSIONINFO_DUMP), {Path});
    QVERIFY(Dump.waitForFinished());
    // Checked first because the exit code means nothing after a crash.
    QCOMPARE(Dump.exitStatus(), QProcess::NormalExit);
    QCOMPARE(Dump.exitCode(), exitCode);
    QCOMPARE(Dump.readAllStandardOutput(), output);
    const QByteArray Error = Dump.readAllStandardError();
    if (fault.isEmpty()) {
        QCOMPARE(Error, QByteArray());
        // The output has already been found equal to the expected text, so parsing that text shows
        // that what the program printed is valid JSON.
        QJsonParseError ParseError;
        QJsonDocument::fromJson(output, &ParseError);
        QCOMPARE(ParseError.error, QJsonParseError::NoError);
    } else {
        // Compares standard error to its end, so a fault has to include the final newline.
        QCOMPARE(Error, "versioninfo-dump: " + Path.toUtf8() + ": " + fault);
    }
}

QTEST_GUILESS_MAIN(TestVersionInfoDump)
#include "test_versioninfodump.moc"
