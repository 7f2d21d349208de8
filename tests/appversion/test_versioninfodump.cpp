#include "tversionresource.h"

#include <QtTest>

namespace {

QByteArray ReadAll(const QString &Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

QByteArray Bytes(const std::vector<std::uint8_t> &B) { return QByteArray(reinterpret_cast<const char *>(B.data()), B.size()); }

QByteArray JsonText(const QByteArray &Utf8)
{
    QByteArray S = Utf8;
    return '"' + S.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

} // namespace

class TestVersionInfoDump : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dump_data();
    void dump();

private:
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
    QVERIFY(!Own.isEmpty());
    const QByteArray Maker = JsonText(PETLYANKA_MAKER);
    QTest::newRow("the program's own block")
        << Own << 0
        << "{\"fixed\": {\"signature\": 4277077181, \"struc_version\": 65536, \"file_version\": [1,0,0,3], "
           "\"product_version\": [0,0,0,0], \"file_flags_mask\": 63, \"file_flags\": 0, \"file_os\": 262148, "
           "\"file_type\": 1, \"file_subtype\": 0, \"file_date\": 0}, \"string_tables\": [{\"key\": \"040904E4\", "
           "\"strings\": [[\"CompanyName\", " + Maker + "], [\"LegalCopyright\", " + Maker + "], "
           "[\"Comments\", \"\"], [\"FileDescription\", \"\"], [\"FileVersion\", \"1.0.0.3\"], "
           "[\"InternalName\", \"\"], [\"LegalTrademarks\", \"\"], [\"OriginalFilename\", \"\"], "
           "[\"ProductName\", \"\"], [\"ProductVersion\", \"\"]]}], \"translations\": [[1033, 1252]]}\n"
        << QByteArray();

    TVersionResource Odd;
    TVersionFixedInfo F;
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

    TVersionResource Bare;
    QTest::newRow("no fixed part")
        << Bytes(Bare.Write()) << 0 << QByteArray("{\"fixed\": null, \"string_tables\": [], \"translations\": []}\n")
        << QByteArray();

    QTest::newRow("truncated") << Own.left(100) << 1 << QByteArray()
                               << QByteArray("node length " + QByteArray::number(Own.size())
                                             + " runs past the end of the data (100 bytes left) at offset 0\n");
    QTest::newRow("empty file") << QByteArray("") << 1 << QByteArray()
                                << QByteArray("truncated node header (0 bytes left) at offset 0\n");
    QTest::newRow("missing file") << QByteArray() << 1 << QByteArray() << QByteArray("cannot open file\n");
}

void TestVersionInfoDump::dump()
{
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, fault);

    const QString Path = FDir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    if (!file.isNull()) {
        QFile F(Path);
        QVERIFY(F.open(QIODevice::WriteOnly));
        F.write(file);
    }
    QProcess Dump;
    Dump.start(QStringLiteral(VERSIONINFO_DUMP), {Path});
    QVERIFY(Dump.waitForFinished());
    QCOMPARE(Dump.exitStatus(), QProcess::NormalExit);
    QCOMPARE(Dump.exitCode(), exitCode);
    QCOMPARE(Dump.readAllStandardOutput(), output);
    const QByteArray Error = Dump.readAllStandardError();
    if (fault.isEmpty()) {
        QCOMPARE(Error, QByteArray());
        QJsonParseError ParseError;
        QJsonDocument::fromJson(output, &ParseError);
        QCOMPARE(ParseError.error, QJsonParseError::NoError);
    } else {
        QCOMPARE(Error, "versioninfo-dump: " + Path.toUtf8() + ": " + fault);
    }
}

QTEST_GUILESS_MAIN(TestVersionInfoDump)
#include "test_versioninfodump.moc"
