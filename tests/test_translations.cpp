// The game's translations against its sources: the strings lupdate finds in
// the code and the .ui files are exactly those of each .ts file (where they
// stand in the sources does not count), every one has a finished translation
// with the same placeholders, and the program carries what the .ts files say.
// Also how the language is chosen from the player's languages.
#include "language.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Message
{
    QString context;
    QString source;
    QString comment; // the disambiguation, part of a string's identity
    QString extraComment; // the note for translators, from the source's //: comment
    QString translation;
    QString type;    // "unfinished", "vanished", "obsolete", or empty when done

    QString key() const { return context + u'\x1f' + source + u'\x1f' + comment; }
    // How a failure names the string: its context and its text on one line.
    QString name() const
    {
        QString text = source;
        text.replace(u'\n', u"\\n"_s);
        return u"[%1] \"%2\"%3"_s.arg(context, text, comment.isEmpty() ? QString() : u" ("_s + comment + u')');
    }
};

// Every message of a .ts file; a file that cannot be read or parsed is a
// failure of the caller, with `error` saying why.
QList<Message> readTs(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read "_s + path;
        return {};
    }
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == u"TS" || name == u"context") {
            continue;
        } else if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"message") {
            message = Message{context, {}, {}, {}, {}, {}};
        } else if (name == u"source") {
            message.source = xml.readElementText();
        } else if (name == u"comment") {
            message.comment = xml.readElementText();
        } else if (name == u"extracomment") {
            message.extraComment = xml.readElementText();
        } else if (name == u"translation") {
            message.type = xml.attributes().value(u"type"_s).toString();
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages.append(message);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        *error = u"%1:%2: %3"_s.arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return messages;
}

// The placeholders of a text (%1 ... %99, %L1, %n), sorted.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression mark(u"%L?(\\d{1,2}|n)"_s);
    QStringList found;
    for (const QRegularExpressionMatch &m : mark.globalMatch(text))
        found.append(m.captured());
    found.sort();
    return found;
}

QString tsFile(const QString &language)
{
    for (const QString &path : QStringLiteral(TS_FILES).split(u';'))
        if (path.endsWith(u"_"_s + language + u".ts"_s))
            return path;
    return {};
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

    QList<Message> english;
    QTranslator program;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        english = readTs(tsFile(u"en"_s), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The sayings alone are 33: a file that yields fewer is not read right.
        QVERIFY2(english.size() > 33, qPrintable(QString::number(english.size())));
        // The program's own, as the game installs it.
        QVERIFY(program.load(u"petlyanka_en"_s, u":/i18n"_s));
    }

    // lupdate, as `update_translations` runs it, on the same sources, into a
    // scratch file: the strings it finds must be those of the .ts file, each
    // with the note for translators its source gives it now.
    void tsMatchesTheSources()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString fresh = scratch.filePath(u"petlyanka_en.ts"_s);
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(LUPDATE), {u"-silent"_s, u"-locations"_s, u"none"_s, u"-source-language"_s,
                                                u"ru"_s, u"@"_s + QStringLiteral(TRANSLATED_SOURCES), u"-ts"_s, fresh});
        QVERIFY2(lupdate.waitForFinished(60000), qPrintable(lupdate.errorString()));
        const QString output = QString::fromLocal8Bit(lupdate.readAll());
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));
        QString error;
        const QList<Message> found = readTs(fresh, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error + u'\n' + output));

        QMap<QString, const Message *> inSources, inTs;
        for (const Message &m : found)
            inSources.insert(m.key(), &m);
        for (const Message &m : english)
            if (m.type != u"vanished" && m.type != u"obsolete")
                inTs.insert(m.key(), &m);
        QStringList report;
        for (auto it = inSources.cbegin(); it != inSources.cend(); ++it) {
            const Message *ts = inTs.value(it.key());
            if (!ts)
                report.append(u"  in the sources, not in the .ts file: "_s + it.value()->name());
            else if (ts->extraComment != it.value()->extraComment)
                report.append(u"  the note for translators differs: "_s + it.value()->name() + u"\n    sources: "_s
                              + it.value()->extraComment + u"\n    .ts file: "_s + ts->extraComment);
        }
        for (auto it = inTs.cbegin(); it != inTs.cend(); ++it)
            if (!inSources.contains(it.key()))
                report.append(u"  in the .ts file, no longer in the sources: "_s + it.value()->name());
        if (!report.isEmpty())
            report.prepend(tsFile(u"en"_s) + u" does not match the sources; "
                           "`cmake --build <build dir> --target update_translations` updates it:"_s);
        QVERIFY2(report.isEmpty(), qPrintable(report.join(u'\n')));
    }

    // Each string: translated, finished, with its placeholders, and compiled
    // into the program as the .ts file has it.
    void everyStringTranslated_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < english.size(); ++i)
            QTest::addRow("%s", qPrintable(english[i].name().left(70))) << i;
    }
    void everyStringTranslated()
    {
        QFETCH(int, index);
        const Message &m = english[index];
        QVERIFY2(m.type.isEmpty(), qPrintable(u"marked "_s + m.type + u": "_s + m.name()));
        QVERIFY2(!m.translation.trimmed().isEmpty(), qPrintable(u"no translation: "_s + m.name()));
        QCOMPARE(placeholders(m.translation), placeholders(m.source));
        // A word left in Russian is a string not translated yet.
        static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
        QVERIFY2(!m.translation.contains(cyrillic), qPrintable(m.translation));
        QCOMPARE(program.translate(qPrintable(m.context), qPrintable(m.source),
                                   m.comment.isEmpty() ? nullptr : qPrintable(m.comment)),
                 m.translation);
    }

    void languageChoice_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("language");
        // As QLocale::system().uiLanguages() lists them on Linux.
        QTest::newRow("LANG=ru_RU.UTF-8") << QStringList{u"ru-RU"_s, u"ru-Cyrl-RU"_s, u"ru"_s} << u"ru"_s;
        QTest::newRow("LANG=en_US.UTF-8") << QStringList{u"en-US"_s, u"en-Latn-US"_s, u"en"_s} << u"en"_s;
        QTest::newRow("LANGUAGE=de:ru:en")
            << QStringList{u"de"_s, u"de-Latn-DE"_s, u"de-DE"_s, u"ru"_s, u"ru-Cyrl-RU"_s, u"ru-RU"_s,
                           u"en"_s, u"en-Latn-US"_s, u"en-US"_s}
            << u"ru"_s;
        QTest::newRow("LANGUAGE=en_GB:ru") << QStringList{u"en-GB"_s, u"en-Latn-GB"_s, u"ru"_s} << u"en"_s;
        QTest::newRow("Russian in Ukraine") << QStringList{u"ru-UA"_s, u"ru-Cyrl-UA"_s} << u"ru"_s;
        QTest::newRow("neither: German") << QStringList{u"de-DE"_s, u"de-Latn-DE"_s, u"de"_s} << u"en"_s;
        QTest::newRow("neither: Ukrainian") << QStringList{u"uk-UA"_s, u"uk-Cyrl-UA"_s, u"uk"_s} << u"en"_s;
        // No language asked for: the game's own.
        QTest::newRow("no locale (C)") << QStringList{u"C"_s} << u"ru"_s;
        QTest::newRow("nothing") << QStringList{} << u"ru"_s;
        QTest::newRow("C, then German") << QStringList{u"C"_s, u"de"_s, u"de-Latn-DE"_s, u"de-DE"_s} << u"en"_s;
        QTest::newRow("Windows: Russian, then English") << QStringList{u"ru-RU"_s, u"en-US"_s} << u"ru"_s;
    }
    void languageChoice()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, language);
        QCOMPARE(ChooseLanguage(uiLanguages), language);
    }

    // The language a run gets from its environment, as Qt reads the
    // locale: this program run again with only the variables given.
    void languageFromEnvironment_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("language");
        QTest::newRow("none set") << QStringList{} << u"ru"_s;
        QTest::newRow("all empty") << QStringList{u"LANGUAGE="_s, u"LC_ALL="_s, u"LC_MESSAGES="_s, u"LANG="_s}
                                   << u"ru"_s;
        QTest::newRow("LANG=C") << QStringList{u"LANG=C"_s} << u"ru"_s;
        QTest::newRow("LANG=C.UTF-8") << QStringList{u"LANG=C.UTF-8"_s} << u"ru"_s;
        QTest::newRow("LC_ALL=POSIX") << QStringList{u"LC_ALL=POSIX"_s, u"LANG=de_DE.UTF-8"_s} << u"ru"_s;
        QTest::newRow("LC_MESSAGES=C") << QStringList{u"LC_MESSAGES=C"_s} << u"ru"_s;
        QTest::newRow("LANG=ru_RU.UTF-8") << QStringList{u"LANG=ru_RU.UTF-8"_s} << u"ru"_s;
        QTest::newRow("LANG=en_US.UTF-8") << QStringList{u"LANG=en_US.UTF-8"_s} << u"en"_s;
        QTest::newRow("LANG=de_DE.UTF-8") << QStringList{u"LANG=de_DE.UTF-8"_s} << u"en"_s;
        QTest::newRow("LC_MESSAGES=fr_FR.UTF-8") << QStringList{u"LC_MESSAGES=fr_FR.UTF-8"_s} << u"en"_s;
        QTest::newRow("LANGUAGE=de, LANG=C") << QStringList{u"LANGUAGE=de"_s, u"LANG=C"_s} << u"en"_s;
        QTest::newRow("LANGUAGE=ru, LANG=C") << QStringList{u"LANGUAGE=ru"_s, u"LANG=C"_s} << u"ru"_s;
    }
    void languageFromEnvironment()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, language);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QString::fromLatin1(name));
        for (const QString &variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        environment.insert(u"PETLYANKA_PRINT_LANGUAGE"_s, u"1"_s);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForFinished(30000), qPrintable(child.errorString()));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()), language);
    }
};

// Run with PETLYANKA_PRINT_LANGUAGE set, the program only prints the
// language its environment chooses (languageFromEnvironment).
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PETLYANKA_PRINT_LANGUAGE")) {
        std::fputs(qPrintable(GameLanguage()), stdout);
        return 0;
    }
    TestTranslations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_translations.moc"
