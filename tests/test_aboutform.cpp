#include "aboutcredits.h"
#include "driventime.h"
#include "fits.h"
#include "language.h"
#include "level.h"
#include "random.h"
#include "taboutform.h"
#include "tform1.h"
#include "tversioninfo.h"
#include "tversionresource.h"
#include "urlcatcher.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// The texts the window shows, from the translation the test runs with.
QString translated(const char *source)
{
    return QCoreApplication::translate("TAboutForm", source);
}

QString designCaption()
{
    return translated("Программа Петлянка v1.0");
}

QString titleLine(const QString &version)
{
    return translated("Программа Петлянка %1").arg(version);
}

QString shownSaying(const TAboutForm &form)
{
    return form.Memo1->toPlainText();
}

QString saying(int index)
{
    return Saying(index);
}

// The design's client area, for addresses that fit side by side.
constexpr QSize DesignSize(426, 330);
// The design's pitch between two rows of labels: the row the second address
// takes of its own when the two do not fit side by side.
constexpr int AddressRow = 24;

// An address as wide as `pixels` at least, in the font the labels use.
QString addressOfWidth(int pixels)
{
    const QFontMetrics metrics(QApplication::font("QLabel"));
    QString address = u"https://example.org/"_s;
    while (metrics.horizontalAdvance(address) < pixels)
        address += u'a';
    return address;
}

// Credit addresses for the window's layout. The first has 112 pixels before
// the second starts at 160, the second 266 before the window's edge, and
// 378 on a row of its own. Fonts differ between systems (the game's 9-point
// sans gives "https://petlyanka.github.io/" 164 pixels here, Wine's 211),
// so the widths in the comments are Linux's, each far from a limit.
struct Addresses
{
    const char *tag;
    QString first, second;
    bool sideBySide;
};

const QList<Addresses> &addressCases()
{
    static const QList<Addresses> cases{
        // About 70 and 105 pixels.
        {"short", u"https://qt.io"_s, u"https://cmake.org"_s, true},
        // The game's defaults (docs/install.md): the first, about 165
        // pixels, runs into the second.
        {"the defaults", u"https://petlyanka.github.io/"_s, u"https://github.com/petlyanka/petlyanka"_s, false},
        {"long first", u"https://petlyanka.github.io/"_s, u"https://cmake.org"_s, false},
        // Out of the window beside the first, inside it on a row of its
        // own: halfway between 266 and 378 pixels in whatever font runs.
        {"long second", u"https://qt.io"_s, addressOfWidth((266 + 378) / 2), false},
    };
    return cases;
}

void addAddressColumns()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sideBySide");
}

void addAddressRows()
{
    for (const Addresses &a : addressCases())
        QTest::newRow(a.tag) << a.first << a.second << a.sideBySide;
}

int drawnSoFar(const TAboutForm &form)
{
    const auto &c = form.sayings().showCounters();
    return std::accumulate(c.begin(), c.end(), 0);
}

} // namespace

class TestAboutForm : public QObject
{
    Q_OBJECT

private:
    std::vector<QString> errors;
    TAboutForm::ErrorReporter recorder()
    {
        return [this](const QString &message) { errors.push_back(message); };
    }

private Q_SLOTS:
    void init() { errors.clear(); }

    void titleLineFromEmbeddedVersion();
    void testCarriesTheGamesVersion();
    void versionLine_data();
    void versionLine();
    void versionFailure_data();
    void versionFailure();
    void versionFailureShowsMessageBox();

    void windowAsDesigned_data();
    void windowAsDesigned();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void builtAddressesShown();
    void tabOrder();
    void creditLine_data();
    void creditLine();
    void everythingFits_data();
    void everythingFits();
    void sayingsReadWholeByScrolling();
    void screenReaderNames();
    void englishShowsNoRussian();
    void qtTextsFollowTheLanguage();
    void closesWithOk_data();
    void closesWithOk();

    void firstOpeningAndPrev();
    void buttonsWalkHistory();
    void reopeningKeepsCounters();

    void links_data();
    void links();

    void openedFromMainWindow_data();
    void openedFromMainWindow();
    void builtAtTheFirstOpening();
};

void TestAboutForm::titleLineFromEmbeddedVersion()
{
    // This test program carries a version block made like the game's
    // (see testCarriesTheGamesVersion); the window reads it from the running
    // module, as the game does.
    TAboutForm form(nullptr, ThisModule(), recorder());
    QCOMPARE(errors, std::vector<QString>{});
    // Read at start-up, shown once the controls exist.
    QVERIFY(!form.controlsCreated());
    QVERIFY(form.findChildren<QWidget *>().isEmpty());
    form.show();
    QVERIFY(form.controlsCreated());
    QCOMPARE(form.Label1->text(), titleLine(u"1.0.0.3"_s));

    // Later openings reuse the same controls.
    QLabel *const label = form.Label1;
    const qsizetype children = form.findChildren<QWidget *>().size();
    form.hide();
    form.show();
    QCOMPARE(form.Label1, label);
    QCOMPARE(form.findChildren<QWidget *>().size(), children);
}

void TestAboutForm::testCarriesTheGamesVersion()
{
    QFile file(QStringLiteral(GAME_VERSION_BLOCK));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    TVersionResource game;
    game.Parse({reinterpret_cast<const std::uint8_t *>(bytes.constData()), size_t(bytes.size())});

    TVersionInfo own;
    own.Load(ThisModule());
    QVERIFY(own.GetFixedInfo() == game.GetFixedInfo());
    // The title line takes the file version; the product version is zero.
    const std::uint16_t productZero[4] = {0, 0, 0, 0};
    QVERIFY(std::equal(std::begin(productZero), std::end(productZero),
                       std::begin(game.GetFixedInfo().ProductVersion)));
}

void TestAboutForm::versionLine_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("version");
    QTest::newRow("the game's") << QList<int>{1, 0, 0, 3} << u"1.0.0.3"_s;
    QTest::newRow("zeros") << QList<int>{0, 0, 0, 0} << u"0.0.0.0"_s;
    QTest::newRow("order kept") << QList<int>{4, 30, 200, 1000} << u"4.30.200.1000"_s;
    QTest::newRow("unsigned 16-bit") << QList<int>{65535, 65535, 65535, 65535} << u"65535.65535.65535.65535"_s;
}

void TestAboutForm::versionLine()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, version);
    const std::uint16_t fileVersion[4] = {std::uint16_t(numbers[0]), std::uint16_t(numbers[1]),
                                          std::uint16_t(numbers[2]), std::uint16_t(numbers[3])};
    QCOMPARE(TAboutForm::VersionLine(fileVersion), titleLine(version));
}

void TestAboutForm::versionFailure_data()
{
    QTest::addColumn<quintptr>("module");
    // Qt's core library is a loaded module without a version block.
    QTest::newRow("module without a version block")
        << quintptr(reinterpret_cast<const void *>(&qVersion));
    QTest::newRow("no module at the address") << quintptr(16);
}

void TestAboutForm::versionFailure()
{
    QFETCH(quintptr, module);
    const auto handle = reinterpret_cast<TModuleHandle>(module);
    QString fault;
    try {
        TVersionInfo probe;
        probe.Load(handle);
    } catch (const std::exception &e) {
        fault = QString::fromUtf8(e.what());
    }
    QVERIFY(!fault.isEmpty());

    RandSeed(1);
    const QList<int> unseeded{Random(1 << 30), Random(1 << 30), Random(1 << 30)};
    RandSeed(1);

    TAboutForm form(nullptr, handle, recorder());

    // The player is told, with the fault named, and start-up goes on.
    QCOMPARE(errors.size(), size_t(1));
    QVERIFY2(errors[0].contains(fault), qPrintable(errors[0]));
    form.CreateControls();
    QCOMPARE(form.Label1->text(), designCaption());
    QCOMPARE(form.sayings().showCounters(), std::vector<int>(WordsCount, 0));
    // Seeded from the clock regardless: the stream no longer starts where
    // RandSeed(1) put it.
    const QList<int> after{Random(1 << 30), Random(1 << 30), Random(1 << 30)};
    QVERIFY(after != unseeded);

    // Sayings can still be drawn.
    form.show();
    QCOMPARE(form.sayings().history().size(), size_t(1));
    QCOMPARE(shownSaying(form), saying(form.sayings().current()));
}

void TestAboutForm::versionFailureShowsMessageBox()
{
    // Without a reporter the player gets a modal message box naming the fault.
    QString boxText;
    const auto inDialog = driven::inNextModal([&boxText](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxText = box->text();
            box->accept();
        }
    });
    TAboutForm form(nullptr, reinterpret_cast<TModuleHandle>(&qVersion));
    QVERIFY2(boxText.startsWith(translated("Не удалось прочитать версию программы:\n%1").arg(QString())), qPrintable(boxText));
    QVERIFY(boxText.contains(u"not found"_s));
    form.CreateControls();
    QCOMPARE(form.Label1->text(), designCaption());
}

void TestAboutForm::windowAsDesigned_data()
{
    addAddressColumns();
    addAddressRows();
}

void TestAboutForm::windowAsDesigned()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sideBySide);
    // The second address's own row makes the window that much taller.
    const QSize size = sideBySide ? DesignSize : DesignSize + QSize(0, AddressRow);

    TAboutForm form(nullptr, ThisModule(), recorder());
    form.SetAddresses(first, second);
    form.CreateControls();
    QCOMPARE(form.windowTitle(), translated("О программе"));
    QCOMPARE(form.pos(), QPoint(409, 207));
    QCOMPARE(form.size(), size);
    QCOMPARE(form.minimumSize(), size);
    QCOMPARE(form.maximumSize(), size);
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                       | Qt::WindowContextHelpButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    form.show();
    QCOMPARE(form.size(), size);
}

void TestAboutForm::controlsAsDesigned_data()
{
    addAddressColumns();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Labels take the size of their text; for them only the place counts.
    QTest::addColumn<bool>("sizedToText");
    QTest::addColumn<QString>("caption"); // empty: checked elsewhere
    QTest::addColumn<int>("fontPixels");  // 0: the default font

    struct Control
    {
        const char *name;
        QRect design;   // addresses side by side
        QRect ownRow;   // the second address on a row of its own
        bool sizedToText;
        QString caption;
        int fontPixels;
    };
    const QList<Control> controls{
        {"Label1", {48, 18, 146, 15}, {48, 18, 146, 15}, true, {}, 0},
        {"Label3", {48, 40, 273, 15}, {48, 40, 273, 15}, true, TAboutForm::CreditLine(AuthorName), 0},
        {"Label2", {50, 64, 35, 15}, {50, 64, 35, 15}, true, translated("2021 г."), 0},
        {"Label5", {48, 88, 91, 15}, {48, 88, 91, 15}, true, {}, 0},
        {"Label7", {160, 88, 124, 15}, {48, 112, 124, 15}, true, {}, 0},
        {"Label6", {47, 112, 86, 15}, {47, 136, 86, 15}, true, translated("Мудрые мысли"), 0},
        {"PrevBtn", {24, 139, 24, 103}, {24, 163, 24, 103}, false, u"<"_s, 20},
        {"Memo1", {48, 139, 330, 103}, {48, 163, 330, 103}, false, {}, 0},
        {"NextBtn", {376, 139, 24, 103}, {376, 163, 24, 103}, false, u">"_s, 20},
        {"BitBtn1", {88, 264, 243, 30}, {88, 288, 243, 30}, false, {}, 0},
    };
    for (const Addresses &a : addressCases()) {
        for (const Control &c : controls) {
            QString caption = c.caption;
            if (c.name == "Label5"_L1)
                caption = a.first;
            else if (c.name == "Label7"_L1)
                caption = a.second;
            QTest::addRow("%s: %s", a.tag, c.name)
                << a.first << a.second << a.sideBySide << QString::fromLatin1(c.name)
                << (a.sideBySide ? c.design : c.ownRow) << c.sizedToText << caption << c.fontPixels;
        }
    }
}

void TestAboutForm::controlsAsDesigned()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, sizedToText);
    QFETCH(QString, caption);
    QFETCH(int, fontPixels);

    TAboutForm form(nullptr, ThisModule(), recorder());
    form.SetAddresses(first, second);
    form.show();
    auto *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    if (sizedToText) {
        QCOMPARE(control->pos(), geometry.topLeft());
        auto *label = qobject_cast<QLabel *>(control);
        QVERIFY(label);
        QVERIFY(!label->text().isEmpty());
        // Nothing clipped.
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->height() >= label->sizeHint().height());
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    if (!caption.isEmpty())
        QCOMPARE(control->property("text").toString(), caption);
    if (fontPixels)
        QCOMPARE(control->font().pixelSize(), fontPixels);
}

void TestAboutForm::creditLine_data()
{
    QTest::addColumn<QByteArray>("author"); // as PETLYANKA_AUTHOR gives it
    QTest::addColumn<QString>("name");      // as the credit line shows it
    // The build's default is a word of the game's own, shown in its language.
    QTest::newRow("built-in") << QByteArray(DEFAULT_AUTHOR) << translated("Аноним");
    // A packager's name is theirs, in any language.
    QTest::newRow("Cyrillic") << QByteArray("Иван Петров") << u"Иван Петров"_s;
    QTest::newRow("Latin") << QByteArray("Jane Doe") << u"Jane Doe"_s;
    QTest::newRow("marks") << QByteArray("100% \"Lab\" %1") << u"100% \"Lab\" %1"_s;
}

void TestAboutForm::creditLine()
{
    QFETCH(QByteArray, author);
    QFETCH(QString, name);
    const QString line = TAboutForm::CreditLine(author.constData());
    QCOMPARE(line, translated("Автор программы %1").arg(name));
    if (GameLanguage() == u"ru"_s && QTest::currentDataTag() == "built-in"_ba)
        QCOMPARE(line, u"Автор программы Аноним"_s);
    if (GameLanguage() == u"en"_s && QTest::currentDataTag() == "built-in"_ba)
        QCOMPARE(line, u"Written by Anonymous"_s);
}

void TestAboutForm::builtAddressesShown()
{
    // The build's own addresses, without the tests' seam.
    TAboutForm form(nullptr, ThisModule(), recorder());
    form.show();
    QCOMPARE(form.Label5->text(), QString::fromUtf8(Url1));
    QCOMPARE(form.Label7->text(), QString::fromUtf8(Url2));
    // Laid out as the same addresses are in controlsAsDesigned.
    for (const Addresses &a : addressCases()) {
        if (a.first == form.Label5->text() && a.second == form.Label7->text()) {
            QCOMPARE(form.Label7->pos(), a.sideBySide ? QPoint(160, 88) : QPoint(48, 88 + AddressRow));
            return;
        }
    }
    QSKIP("a packager's addresses: laid out by the rule controlsAsDesigned pins");
}

void TestAboutForm::everythingFits_data()
{
    addAddressColumns();
    addAddressRows();
}

// Nothing the window shows is cut or overlaps another text, at the scale and
// in the language of this run, for addresses short and long.
void TestAboutForm::everythingFits()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    TAboutForm form(nullptr, ThisModule(), recorder());
    form.SetAddresses(first, second);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QLabel *> labels{form.Label1, form.Label2, form.Label3, form.Label5, form.Label6, form.Label7};
    for (QLabel *label : labels) {
        QCOMPARE(fits::labelCut(label, form.rect()), QString());
        for (QLabel *other : labels)
            QVERIFY2(other == label || !label->geometry().intersects(other->geometry()),
                     qPrintable(label->objectName() + u" overlaps "_s + other->objectName()));
    }
    for (QPushButton *button : {form.BitBtn1, form.PrevBtn, form.NextBtn})
        QCOMPARE(fits::buttonCut(button), QString());
}

// Every saying can be read whole in the sayings box, at the scale and in the
// language of this run: scrolling through it shows each of its lines whole
// at some point, and no line is wider than the box. Each saying, shown by
// ">" or "<", starts at its first line, wherever the last one was scrolled.
void TestAboutForm::sayingsReadWholeByScrolling()
{
    TAboutForm form(nullptr, ThisModule(), recorder());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit *const memo = form.Memo1;
    QScrollBar *const bar = memo->verticalScrollBar();
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(bar->isVisible());
    const int room = memo->viewport()->width() - 2 * int(memo->document()->documentMargin());

    // Each line of the shown saying, by its first character.
    struct Line
    {
        int position;
        qreal width;
    };
    const auto lines = [memo] {
        QList<Line> found;
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                found.append({block.position() + line.textStart(), line.naturalTextWidth()});
            }
        return found;
    };
    // A line lies whole inside the box's visible part.
    const auto wholeInView = [memo](int position) {
        QTextCursor cursor(memo->document());
        cursor.setPosition(position);
        const QRect r = memo->cursorRect(cursor);
        return r.top() >= 0 && r.top() + r.height() <= memo->viewport()->height();
    };
    const auto startsAtTop = [&](const char *how) {
        QCoreApplication::processEvents();
        const QString where = u"%1, saying %2"_s.arg(QLatin1String(how)).arg(form.sayings().current());
        QVERIFY2(bar->value() == 0, qPrintable(where + u": scrolled to "_s + QString::number(bar->value())));
        QVERIFY2(wholeInView(0), qPrintable(where + u": its first line is not shown whole"_s));
    };

    // How far each saying of the history scrolls.
    std::vector<int> scrollRange;
    for (int shown = 0; shown < WordsCount; ++shown) {
        if (shown > 0)
            QTest::mouseClick(form.NextBtn, Qt::LeftButton);
        startsAtTop(shown ? "after >" : "on opening");
        if (QTest::currentTestFailed())
            return;
        const QList<Line> all = lines();
        QVERIFY(!all.isEmpty());
        QSet<int> seen;
        for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
            bar->setValue(value);
            QCoreApplication::processEvents();
            for (const Line &line : all)
                if (wholeInView(line.position))
                    seen.insert(line.position);
        }
        scrollRange.push_back(bar->maximum());
        for (const Line &line : all) {
            const QString where = u"saying %1, the line at %2"_s.arg(form.sayings().current()).arg(line.position);
            QVERIFY2(seen.contains(line.position), qPrintable(where + u": never shown whole"_s));
            QVERIFY2(line.width <= room, qPrintable(where + u": %1 pixels wide in %2"_s.arg(line.width).arg(room)));
        }
    }

    // Some Russian sayings (26 the longest) are longer than the box, which
    // is why it has a scroll bar; in English all fit.
    const auto longest = std::max_element(scrollRange.begin(), scrollRange.end());
    if (GameLanguage() == u"ru"_s)
        QVERIFY2(*longest > 0, "no saying needed the scroll bar: the box is taller than designed?");
    // Back to the saying that scrolls furthest, then away from it, scrolled
    // to its end, with either button: the next one starts at its top.
    const int target = int(longest - scrollRange.begin());
    while (form.sayings().historyPointer() > target) {
        QTest::mouseClick(form.PrevBtn, Qt::LeftButton);
        startsAtTop("after <");
    }
    if (target + 1 < WordsCount) {
        bar->setValue(bar->maximum());
        QTest::mouseClick(form.NextBtn, Qt::LeftButton);
        startsAtTop("after > from a scrolled saying");
        QTest::mouseClick(form.PrevBtn, Qt::LeftButton);
        startsAtTop("after <");
    }
    if (target > 0) {
        bar->setValue(bar->maximum());
        QTest::mouseClick(form.PrevBtn, Qt::LeftButton);
        startsAtTop("after < from a scrolled saying");
    }
    // A new opening, the last one left scrolled.
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    bar->setValue(bar->maximum());
    form.hide();
    form.show();
    startsAtTop("on a new opening");
}

// What a screen reader reads out is what the player sees, in the same
// language; the controls that show only a sign have names of their own.
void TestAboutForm::screenReaderNames()
{
    TForm1 Form1;
    TAboutForm AboutForm(&Form1, ThisModule(), recorder());
    Form1.show();
    AboutForm.show();
    const auto name = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    const auto main = [](const char *source) { return QCoreApplication::translate("TForm1", source); };
    QCOMPARE(name(Form1.StartBtn), main("Пуск!"));
    QCOMPARE(name(Form1.LevelLabel), LevelCaption(0));
    QCOMPARE(name(Form1.LevelLabel1), main("О программе"));
    QCOMPARE(name(&AboutForm), translated("О программе"));
    QCOMPARE(name(AboutForm.Label6), translated("Мудрые мысли"));
    QCOMPARE(name(AboutForm.Label3), TAboutForm::CreditLine(AuthorName));
    QCOMPARE(name(AboutForm.PrevBtn), translated("Предыдущая мысль"));
    QCOMPARE(name(AboutForm.NextBtn), translated("Следующая мысль"));
    QCOMPARE(name(AboutForm.BitBtn1), AboutForm.BitBtn1->text());
}

// In English, no Russian word is left anywhere a player can see or hear it:
// titles, captions, buttons, what a screen reader reads, tips, any of the
// sayings. The one exception is an author a packager named in Russian.
void TestAboutForm::englishShowsNoRussian()
{
    if (GameLanguage() != u"en"_s)
        QSKIP("runs in English (LANGUAGE=en)");
    TForm1 Form1;
    TAboutForm AboutForm(&Form1, ThisModule(), recorder());
    Form1.show();
    AboutForm.show();
    static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
    QStringList russian;
    const auto check = [&](QWidget *w, const QString &what, const QString &text) {
        if (text.contains(cyrillic))
            russian.append(u"%1 %2: %3"_s.arg(w->objectName(), what, text));
    };
    const bool packagersAuthor = TAboutForm::CreditLine(AuthorName) != TAboutForm::CreditLine(DEFAULT_AUTHOR);
    // The About window is the main window's child: one list holds both.
    QList<QWidget *> widgets = Form1.findChildren<QWidget *>();
    widgets.prepend(&Form1);
    QVERIFY(widgets.contains(&AboutForm));
    for (QWidget *w : widgets) {
        if (packagersAuthor && w == AboutForm.Label3)
            continue;
        check(w, u"title"_s, w->windowTitle());
        check(w, u"tip"_s, w->toolTip());
        check(w, u"what's this"_s, w->whatsThis());
        check(w, u"text"_s, w->property("text").toString());
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w)) {
            check(w, u"accessible name"_s, a->text(QAccessible::Name));
            check(w, u"accessible description"_s, a->text(QAccessible::Description));
        }
    }
    for (int i = 0; i < WordsCount; ++i)
        check(AboutForm.Memo1, u"saying %1"_s.arg(i), saying(i));
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(u'\n')));
}

// Qt's own words (stock buttons, message boxes, the sayings box's menu) are
// in the game's language once a window that shows them is built.
void TestAboutForm::qtTextsFollowTheLanguage()
{
    TAboutForm form(nullptr, ThisModule(), recorder());
    form.CreateControls();
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    if (GameLanguage() == u"en"_s) {
        QCOMPARE(cancel, u"Cancel"_s);
    } else {
        // A Qt linked into the program (the Windows build) has no folder of
        // translations on a player's machine, so the program carries its own
        // copy of Qt's Russian words and must use it. A shared Qt has its
        // folder, which may lack them.
        if (CARRIES_QT_TRANSLATION)
            QVERIFY(QFile::exists(u":/i18n/qtbase_ru.qm"_s));
        else if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_ru.qm"_s))
            QSKIP("Qt's Russian translation is not installed (Debian: qt6-translations-l10n)");
        static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
        QVERIFY2(cancel.contains(cyrillic), qPrintable(cancel));
    }
}

void TestAboutForm::tabOrder()
{
    TAboutForm form(nullptr, ThisModule(), recorder());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Each opening starts on OK.
    QCOMPARE(QApplication::focusWidget(), form.BitBtn1);
    const QList<QWidget *> order{form.PrevBtn, form.Memo1, form.NextBtn, form.BitBtn1};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestAboutForm::closesWithOk_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << u"enter"_s;
    QTest::newRow("Return on the saying's box") << u"return in memo"_s;
    QTest::newRow("click OK") << u"click"_s;
    QTest::newRow("Enter after the focus was elsewhere") << u"enter again"_s;
    QTest::newRow("Enter while > has the focus") << u"enter on next"_s;
}

void TestAboutForm::closesWithOk()
{
    QFETCH(QString, how);
    TAboutForm form(nullptr, ThisModule(), recorder());

    if (how == u"enter again") {
        // Closed last time with the focus on ">": the next opening still
        // answers Enter with OK.
        const auto inDialog = driven::inNextModal([&form](QWidget *) {
            form.NextBtn->setFocus();
            form.reject();
        });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
    }

    // Stock caption and glyph, the default button.
    form.CreateControls();
    QVERIFY(!form.BitBtn1->text().isEmpty());
    QVERIFY(!form.BitBtn1->icon().isNull());
    QVERIFY(form.BitBtn1->isDefault());

    const auto inDialog = driven::inNextModal([&form, how](QWidget *modal) {
        QCOMPARE(modal, &form);
        if (how == u"click") {
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        } else if (how == u"enter on next") {
            // Stepping with the mouse leaves the focus on ">"; Enter still
            // means OK, not another saying.
            QTest::mouseClick(form.NextBtn, Qt::LeftButton);
            form.NextBtn->setFocus();
            const auto drawn = form.sayings().history().size();
            QTest::keyClick(form.NextBtn, Qt::Key_Return);
            QCOMPARE(form.sayings().history().size(), drawn);
        } else if (how == u"return in memo") {
            form.Memo1->setFocus();
            QTest::keyClick(form.Memo1, Qt::Key_Return);
        } else {
            QTest::keyClick(form.focusWidget(), Qt::Key_Enter);
        }
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
}

void TestAboutForm::firstOpeningAndPrev()
{
    TAboutForm form(nullptr, ThisModule(), recorder());
    QCOMPARE(drawnSoFar(form), 0);
    form.show();
    QCOMPARE(form.sayings().history().size(), size_t(1));
    QCOMPARE(drawnSoFar(form), 1);
    const QString first = shownSaying(form);
    QCOMPARE(first, saying(form.sayings().current()));

    QTest::mouseClick(form.PrevBtn, Qt::LeftButton);
    QCOMPARE(shownSaying(form), first);
    QCOMPARE(form.sayings().historyPointer(), 0);
    QCOMPARE(drawnSoFar(form), 1);
}

void TestAboutForm::buttonsWalkHistory()
{
    TAboutForm form(nullptr, ThisModule(), recorder());
    form.show();
    const int first = form.sayings().current();

    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    const int second = form.sayings().current();
    QCOMPARE(shownSaying(form), saying(second));
    QCOMPARE(drawnSoFar(form), 2);
    const auto counters = form.sayings().showCounters();

    QTest::mouseClick(form.PrevBtn, Qt::LeftButton);
    QCOMPARE(shownSaying(form), saying(first));
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    QCOMPARE(shownSaying(form), saying(second));
    QCOMPARE(form.sayings().showCounters(), counters);
    QCOMPARE(form.sayings().history().size(), size_t(2));

    // 31 more: the opening has shown all 33, each once.
    for (int i = 0; i < 31; ++i)
        QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    QCOMPARE(form.sayings().showCounters(), std::vector<int>(WordsCount, 1));
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    QCOMPARE(drawnSoFar(form), 34);
    QCOMPARE(shownSaying(form), saying(form.sayings().history().back()));
}

void TestAboutForm::reopeningKeepsCounters()
{
    TAboutForm form(nullptr, ThisModule(), recorder());
    for (int opening = 1; opening <= 3; ++opening) {
        const auto inDialog = driven::inNextModal([&form](QWidget *) {
            QTest::mouseClick(form.NextBtn, Qt::LeftButton);
            QTest::mouseClick(form.NextBtn, Qt::LeftButton);
            form.BitBtn1->click();
        });
        form.exec();
        QCOMPARE(drawnSoFar(form), opening * 3);
        QCOMPARE(form.sayings().history().size(), size_t(3));
    }
    // The next opening starts a fresh history with a least-shown saying.
    const auto counters = form.sayings().showCounters();
    form.show();
    QCOMPARE(form.sayings().history().size(), size_t(1));
    QCOMPARE(counters[form.sayings().current()], 0);
    QCOMPARE(drawnSoFar(form), 10);
}

void TestAboutForm::links_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption"); // empty: the built-in address
    QTest::addColumn<bool>("handedOver");

    QTest::newRow("Label5 as built") << u"Label5"_s << QString() << true;
    QTest::newRow("Label7 as built") << u"Label7"_s << QString() << true;
    // The addresses the configure step is tested with, on either link, with
    // the window's own verdict on each.
    QFile table(QStringLiteral(WEB_ADDRESSES));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", WEB_ADDRESSES);
    static const QRegularExpression row(u"^[a-z]+ +([a-z]+) +(.+)$"_s);
    int rows = 0;
    while (!table.atEnd()) {
        const QRegularExpressionMatch m = row.match(QString::fromUtf8(table.readLine()).trimmed());
        if (!m.hasMatch())
            continue;
        ++rows;
        QTest::addRow("%s", qPrintable(m.captured(2)))
            << (rows % 2 ? u"Label5"_s : u"Label7"_s) << m.captured(2) << (m.captured(1) == u"accepted"_s);
    }
    if (rows < 10)
        qFatal("only %d addresses in %s", rows, WEB_ADDRESSES);
}

void TestAboutForm::links()
{
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(bool, handedOver);

    UrlCatcher catcher;

    TAboutForm form(nullptr, ThisModule(), recorder());
    form.show();
    auto *link = form.findChild<TClickLabel *>(label);
    QVERIFY(link);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->palette().color(QPalette::WindowText), link->palette().color(QPalette::Link));
    if (caption.isEmpty()) {
        QVERIFY(link->text().startsWith(u"http"_s));
    } else {
        link->setText(caption);
        link->adjustSize();
    }
    const QString text = link->text();

    QTest::mouseClick(link, Qt::LeftButton);
    if (handedOver) {
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(text)});
    } else {
        QCOMPARE(catcher.urls, QList<QUrl>{});
    }
    QCOMPARE(TAboutForm::OpenAddress(text), handedOver);
}

void TestAboutForm::openedFromMainWindow_data()
{
    QTest::addColumn<bool>("armed");
    QTest::addColumn<bool>("byLabel");
    QTest::newRow("waiting, the ? label") << false << true;
    QTest::newRow("waiting, the action") << false << false;
    QTest::newRow("playing, the ? label") << true << true;
}

void TestAboutForm::openedFromMainWindow()
{
    QFETCH(bool, armed);
    QFETCH(bool, byLabel);

    TForm1 Form1;
    TAboutForm AboutForm(&Form1, ThisModule(), recorder());
    Form1.SetAboutForm(&AboutForm);
    Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form1));
    if (armed)
        Form1.StartBtnClick();
    QTRY_VERIFY(!Form1.animationRunning());

    const TLines lines = Form1.lines();
    const int level = Form1.levelNum();
    const bool started = Form1.levelStarted();
    const bool startVisible = Form1.StartBtn->isVisible();

    bool wasModal = false;
    QString shown;
    const auto inDialog = driven::inNextModal([&](QWidget *modal) {
        wasModal = modal == &AboutForm && AboutForm.isModal();
        shown = AboutForm.Memo1->toPlainText();
        // The main window takes no input meanwhile. Clicked through its
        // platform window, so that the click meets the modality check.
        QTest::mouseClick(Form1.windowHandle(), Qt::LeftButton, {},
                          Form1.StartBtn->geometry().center());
        QTest::keyClick(&AboutForm, Qt::Key_Return);
    });
    if (byLabel)
        QTest::mouseClick(Form1.LevelLabel1, Qt::LeftButton);
    else
        Form1.AboutAction->trigger();

    QVERIFY(wasModal);
    QVERIFY(!shown.isEmpty());
    QVERIFY(!AboutForm.isVisible());
    QCOMPARE(Form1.lines(), lines);
    QCOMPARE(Form1.levelNum(), level);
    QCOMPARE(Form1.levelStarted(), started);
    QCOMPARE(Form1.StartBtn->isVisible(), startVisible);

    if (!armed) {
        // With the dialog closed, the same click does reach the game.
        QTest::mouseClick(Form1.windowHandle(), Qt::LeftButton, {},
                          Form1.StartBtn->geometry().center());
        QVERIFY(Form1.levelStarted());
    }
}

// The game makes the window at the first "?", so that start-up does not pay
// for it. Its create handler's start-up work still happens at start-up: the
// generator is seeded there, once, and a later window must not seed it again
// (a second seeding from the clock in the same tick would repeat paths).
void TestAboutForm::builtAtTheFirstOpening()
{
    RandSeed(1);
    const QList<int> unseeded{Random(1 << 30), Random(1 << 30), Random(1 << 30)};
    RandSeed(1);
    const QString line = TAboutForm::StartUp(ThisModule(), recorder());
    QCOMPARE(errors, std::vector<QString>{});
    QCOMPARE(line, titleLine(u"1.0.0.3"_s));
    const QList<int> seeded{Random(1 << 30), Random(1 << 30), Random(1 << 30)};
    QVERIFY(seeded != unseeded);

    TForm1 Form1;
    int made = 0;
    Form1.SetAboutFormMaker([&](QWidget *parent) {
        ++made;
        return new TAboutForm(parent, line);
    });
    Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form1));
    QTRY_VERIFY(!Form1.animationRunning());
    QCOMPARE(made, 0);
    QVERIFY(Form1.findChildren<QDialog *>().isEmpty());

    // Made once, with the title line read at start-up, and kept: the second
    // opening goes on balancing where the first stopped.
    for (int opening = 1; opening <= 2; ++opening) {
        RandSeed(7);
        QString title;
        std::vector<int> counters;
        const auto inDialog = driven::inNextModal([&](QWidget *modal) {
            auto *form = qobject_cast<TAboutForm *>(modal);
            QVERIFY(form);
            title = form->Label1->text();
            counters = form->sayings().showCounters();
            form->BitBtn1->click();
        });
        QTest::mouseClick(Form1.LevelLabel1, Qt::LeftButton);
        QCOMPARE(made, 1);
        QCOMPARE(title, line);
        QCOMPARE(std::accumulate(counters.begin(), counters.end(), 0), opening);
        QCOMPARE(Form1.aboutForm()->parentWidget(), &Form1);
        if (opening == 1) {
            // Making the window seeded nothing: the stream went on from
            // RandSeed(7) by the one draw of the first saying.
            const int after = Random(1 << 30);
            RandSeed(7);
            Random(33);
            QCOMPARE(after, Random(1 << 30));
        }
    }
}

QTEST_MAIN(TestAboutForm)
#include "test_aboutform.moc"
