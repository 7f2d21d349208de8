#include "aboutcredits.h"
#include "driventime.h"
#include "random.h"
#include "taboutform.h"
#include "tform1.h"
#include "tversioninfo.h"
#include "tversionresource.h"
#include "urlcatcher.h"

#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QString DesignCaption = u"Программа Петлянка v1.0"_s;

QString shownSaying(const TAboutForm &form)
{
    return form.Memo1->toPlainText();
}

QString saying(int index)
{
    return QString::fromUtf8(Words[index]);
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

    void windowAsDesigned();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void tabOrder();
    void closesWithOk_data();
    void closesWithOk();

    void firstOpeningAndPrev();
    void buttonsWalkHistory();
    void reopeningKeepsCounters();

    void links_data();
    void links();

    void openedFromMainWindow_data();
    void openedFromMainWindow();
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
    QCOMPARE(form.Label1->text(), u"Программа Петлянка 1.0.0.3"_s);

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
    QTest::addColumn<QString>("line");
    QTest::newRow("the game's") << QList<int>{1, 0, 0, 3} << u"Программа Петлянка 1.0.0.3"_s;
    QTest::newRow("zeros") << QList<int>{0, 0, 0, 0} << u"Программа Петлянка 0.0.0.0"_s;
    QTest::newRow("order kept") << QList<int>{4, 30, 200, 1000} << u"Программа Петлянка 4.30.200.1000"_s;
    QTest::newRow("unsigned 16-bit")
        << QList<int>{65535, 65535, 65535, 65535} << u"Программа Петлянка 65535.65535.65535.65535"_s;
}

void TestAboutForm::versionLine()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, line);
    const std::uint16_t version[4] = {std::uint16_t(numbers[0]), std::uint16_t(numbers[1]),
                                      std::uint16_t(numbers[2]), std::uint16_t(numbers[3])};
    QCOMPARE(TAboutForm::VersionLine(version), line);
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
    QCOMPARE(form.Label1->text(), DesignCaption);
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
    QVERIFY2(boxText.contains(u"версию"_s), qPrintable(boxText));
    QVERIFY(boxText.contains(u"not found"_s));
    QCOMPARE(form.Label1->text(), DesignCaption);
}

void TestAboutForm::windowAsDesigned()
{
    TAboutForm form(nullptr, ThisModule(), recorder());
    form.CreateControls();
    QCOMPARE(form.windowTitle(), u"О программе"_s);
    QCOMPARE(form.pos(), QPoint(409, 207));
    QCOMPARE(form.size(), QSize(426, 330));
    QCOMPARE(form.minimumSize(), QSize(426, 330));
    QCOMPARE(form.maximumSize(), QSize(426, 330));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                       | Qt::WindowContextHelpButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    form.show();
    QCOMPARE(form.size(), QSize(426, 330));
}

void TestAboutForm::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Labels take the size of their text; for them only the place counts.
    QTest::addColumn<bool>("sizedToText");
    QTest::addColumn<QString>("caption"); // empty: checked elsewhere
    QTest::addColumn<int>("fontPixels");  // 0: the default font

    QTest::newRow("Label1") << u"Label1"_s << QRect(48, 18, 146, 15) << true << QString() << 0;
    QTest::newRow("Label3") << u"Label3"_s << QRect(48, 40, 273, 15) << true
                            << u"Автор программы "_s + QString::fromUtf8(AuthorName) << 0;
    QTest::newRow("Label2") << u"Label2"_s << QRect(50, 64, 35, 15) << true << u"2021 г."_s << 0;
    QTest::newRow("Label5") << u"Label5"_s << QRect(48, 88, 91, 15) << true << QString::fromUtf8(Url1) << 0;
    QTest::newRow("Label7") << u"Label7"_s << QRect(160, 88, 124, 15) << true << QString::fromUtf8(Url2) << 0;
    QTest::newRow("Label6") << u"Label6"_s << QRect(47, 112, 86, 15) << true << u"Мудрые мысли"_s << 0;
    QTest::newRow("PrevBtn") << u"PrevBtn"_s << QRect(24, 139, 24, 103) << false << u"<"_s << 20;
    QTest::newRow("Memo1") << u"Memo1"_s << QRect(48, 139, 330, 103) << false << QString() << 0;
    QTest::newRow("NextBtn") << u"NextBtn"_s << QRect(376, 139, 24, 103) << false << u">"_s << 20;
    QTest::newRow("BitBtn1") << u"BitBtn1"_s << QRect(88, 264, 243, 30) << false << QString() << 0;
}

void TestAboutForm::controlsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, sizedToText);
    QFETCH(QString, caption);
    QFETCH(int, fontPixels);

    TAboutForm form(nullptr, ThisModule(), recorder());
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

QTEST_MAIN(TestAboutForm)
#include "test_aboutform.moc"
