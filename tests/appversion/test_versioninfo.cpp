/*
 * Checks the loading of version information in a running process: from the test's own module, from
 * libraries that carry none, and from an address that lies in no module. The expected values of
 * the own block are spelled out as literals, so a change to the block linked into this test needs
 * the same change here. Each test makes its own TVersionInfo, so the tests share no state and may
 * run in any order.
 */
#include "tversioninfo.h"
#include "utf16.h"

#include <QTest>

#include <dlfcn.h>
#include <unistd.h>

class TestVersionInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ownBlockFromRunningModule();
    void ownStringTable();
    void moduleWithoutResource_data();
    void moduleWithoutResource();
    void addressOutsideAnyModule();
    void fixedInfoBeforeLoad();
};

void TestVersionInfo::ownBlockFromRunningModule()
{
    TVersionInfo Info;
    Info.Load(ThisModule());
    const TVersionFixedInfo &F = Info.GetFixedInfo();
    QCOMPARE(QList<quint16>(std::begin(F.FileVersion), std::end(F.FileVersion)), QList<quint16>({1, 0, 0, 3}));
    QCOMPARE(QList<quint16>(std::begin(F.ProductVersion), std::end(F.ProductVersion)), QList<quint16>({0, 0, 0, 0}));
    QCOMPARE(F.FileFlagsMask, 0x3Fu);
    QCOMPARE(F.FileFlags, 0u);
    QCOMPARE(F.FileOS, 0x00040004u);
    QCOMPARE(F.FileType, 1u);
    QCOMPARE(F.FileSubtype, 0u);
    QCOMPARE(F.FileDate, 0u);
}

void TestVersionInfo::ownStringTable()
{
    TVersionInfo Info;
    Info.Load(ThisModule());
    QCOMPARE(Info.GetStringFileInfo().size(), 1u);
    const TVersionStringTable &T = Info.GetStringFileInfo()[0];
    QCOMPARE(QString::fromStdU16String(T.Key), QStringLiteral("040904E4"));
    // The maker arrives as a UTF-8 macro while the table holds UTF-16. The vectors are compared
    // whole, so the order of the strings counts as well as their text.
    const std::u16string Maker = Utf8ToUtf16(PETLYANKA_MAKER);
    const std::vector<TVersionString> Expected = {
        {u"CompanyName", Maker}, {u"LegalCopyright", Maker}, {u"Comments", u""},
        {u"FileDescription", u""}, {u"FileVersion", u"1.0.0.3"}, {u"InternalName", u""},
        {u"LegalTrademarks", u""}, {u"OriginalFilename", u""}, {u"ProductName", u""},
        {u"ProductVersion", u""},
    };
    QVERIFY(T.Strings == Expected);
    QVERIFY(Info.GetVarFileInfo() == std::vector<TVersionTranslation>({{0x0409, 0x04E4}}));
}

// Shared objects that surely carry no version note: the C library and Qt.
void TestVersionInfo::moduleWithoutResource_data()
{
    QTest::addColumn<const void *>("address");
    QTest::newRow("libc") << reinterpret_cast<const void *>(&getpid);
    QTest::newRow("Qt Core") << reinterpret_cast<const void *>(&qVersion);
}

void TestVersionInfo::moduleWithoutResource()
{
    QFETCH(const void *, address);
    TVersionInfo Info;
    try {
        Info.Load(ModuleOfAddress(address));
        // Reached only when Load returns without throwing.
        QFAIL("Load found a version resource where there is none");
    } catch (const EResNotFound &E) {
        // Only the start of the message is compared; the rest may differ from one module to the
        // next.
        QVERIFY2(std::string_view(E.what()).starts_with("resource 1 of type 16 not found"), E.what());
    }
}

void TestVersionInfo::addressOutsideAnyModule()
{
    TVersionInfo Info;
    // A local variable has a valid address, but one on the stack, which no loaded module covers.
    int OnTheStack = 0;
    QVERIFY_THROWS_EXCEPTION(EInvalidModule, Info.Load(&OnTheStack));
}

void TestVersionInfo::fixedInfoBeforeLoad()
{
    const TVersionInfo Info;
    // Asking too early must throw, not hand out a block of zeros.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Info.GetFixedInfo());
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "test_versioninfo.moc"
