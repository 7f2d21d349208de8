#include "taboutform.h"

#include "aboutcredits.h"
#include "closeafterpaint.h"
#include "language.h"
#include "pixelfonts.h"
#include "random.h"
#include "tversioninfo.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QShowEvent>
#include <QStyle>
#include <QUrl>
#include <exception>

TAboutForm::TAboutForm(QWidget *parent, TModuleHandle Module, ErrorReporter ReportError)
    // Ui::TAboutForm() value-initialises the control pointers to null until
    // CreateControls fills them.
    : QDialog(parent), Ui::TAboutForm(), module_(Module), reportError_(std::move(ReportError)),
      addresses_{QString::fromUtf8(Url1), QString::fromUtf8(Url2)}
{
    SetUpWindow();
    FormCreate();
}

TAboutForm::TAboutForm(QWidget *parent, const QString &VersionLine)
    : QDialog(parent), Ui::TAboutForm(), module_(ThisModule()), startedUp_(true), versionLine_(VersionLine),
      addresses_{QString::fromUtf8(Url1), QString::fromUtf8(Url2)}
{
    SetUpWindow();
    FormCreate();
}

void TAboutForm::SetUpWindow()
{
    // A dialog frame without minimise, maximise or context help.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The design position; an explicit move also keeps Qt from centring the
    // dialog over its parent. Window managers may still place it themselves.
    move(409, 207);
    new TCloseAfterPaint(this);
}

void TAboutForm::CreateControls()
{
    if (controlsCreated())
        return;
    // The stock OK caption and the sayings box's editing menu are Qt's words.
    InstallQtTranslation();
    setupUi(this);
    ApplyFontPixelSizes(this);
    // The .ui fixes the size, so the controls' anchors never act and its
    // geometry is final.

    // The toolkit's stock OK: its caption as the platform and the loaded Qt
    // translation word it, and the standard glyph.
    {
        const QDialogButtonBox stock(QDialogButtonBox::Ok);
        BitBtn1->setText(stock.button(QDialogButtonBox::Ok)->text());
    }
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, BitBtn1));

    // A system colour role cannot be written into the .ui, only fixed colours.
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    Memo1->setPalette(memoPalette);

    if (!versionLine_.isEmpty())
        Label1->setText(versionLine_);
    Label3->setText(CreditLine(AuthorName));
    Label5->setText(addresses_[0]);
    Label7->setText(addresses_[1]);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(NextBtn, &QPushButton::clicked, this, &TAboutForm::NextBtnClick);
    connect(PrevBtn, &QPushButton::clicked, this, &TAboutForm::PrevBtnClick);
    connect(Label5, &TClickLabel::Clicked, this, &TAboutForm::Label5Click);
    connect(Label7, &TClickLabel::Clicked, this, &TAboutForm::Label7Click);

    // Labels take the size of their text, as the designer's did; the design
    // widths were measured in the designer's font and would clip in others.
    for (QLabel *label : std::initializer_list<QLabel *>{Label1, Label2, Label3, Label5, Label6, Label7})
        label->adjustSize();
    PlaceAddresses();
}

void TAboutForm::PlaceAddresses()
{
    // The design sets the two addresses side by side, which holds for short
    // ones. Longer ones (the game's own among them) would run into each other
    // or out of the window: the second then takes a row of its own under the
    // first, and everything below moves down by that row, the window growing
    // with it. Exclusive right edges: a text may end where the next begins.
    const bool sideBySide = Label5->x() + Label5->width() <= Label7->x()
                            && Label7->x() + Label7->width() <= width();
    if (sideBySide)
        return;
    // The design's pitch from one row of labels to the next.
    const int row = Label6->y() - Label5->y();
    Label7->move(Label5->x(), Label5->y() + row);
    for (QWidget *below : std::initializer_list<QWidget *>{Label6, PrevBtn, Memo1, NextBtn, BitBtn1})
        below->move(below->x(), below->y() + row);
    setFixedSize(width(), height() + row);
}

void TAboutForm::SetAddresses(const QString &first, const QString &second)
{
    Q_ASSERT(!controlsCreated());
    addresses_[0] = first;
    addresses_[1] = second;
}

void TAboutForm::setVisible(bool visible)
{
    if (visible)
        CreateControls();
    QDialog::setVisible(visible);
}

TAboutForm::~TAboutForm() = default;

QString TAboutForm::VersionLine(const std::uint16_t (&FileVersion)[4])
{
    const QString version = QStringLiteral("%1.%2.%3.%4")
                                .arg(FileVersion[0]).arg(FileVersion[1]).arg(FileVersion[2]).arg(FileVersion[3]);
    //: The About window's title line; %1 is the four-part version, 1.0.0.3.
    return tr("Программа Петлянка %1").arg(version);
}

QString TAboutForm::CreditLine(const char *author)
{
    // Matched by its Russian text: the name a build gets when its packager
    // names nobody, a word of the game's own, so it is translated.
    //: The author named when the build names nobody: "Anonymous", as a work
    //: without a named author is credited, not a person's name. Read after
    //: "Автор программы " as its apposition, so it stays one singular noun.
    static const char DefaultAuthor[] = QT_TR_NOOP("Аноним");
    const QString name = qstrcmp(author, DefaultAuthor) == 0 ? tr(DefaultAuthor) : QString::fromUtf8(author);
    //: %1 is the author's full name, as the packager gives it, or "Аноним"
    //: (Anonymous) when none is given.
    return tr("Автор программы %1").arg(name);
}

void TAboutForm::FormCreate()
{
    // The title line reaches Label1 when the controls are built.
    if (!startedUp_)
        versionLine_ = StartUp(module_, reportError_);
    // The counters do not depend on the version: the sayings must be
    // drawable whatever happened above.
    Sayings.ResetCounters();
}

QString TAboutForm::StartUp(TModuleHandle Module, const ErrorReporter &ReportError)
{
    QString line;
    try {
        TVersionInfo Info;
        Info.Load(Module);
        line = VersionLine(Info.GetFixedInfo().FileVersion);
    } catch (const std::exception &error) {
        // Qt has no default handler that shows a stray error, so the fault is
        // shown here; start-up goes on and Label1 keeps its design caption.
        // The details come from the version library, in English.
        //: Shown in a message box at start-up; %1 is the fault in English.
        const QString message = tr("Не удалось прочитать версию программы:\n%1").arg(QString::fromUtf8(error.what()));
        if (ReportError) {
            ReportError(message);
        } else {
            // Titled like the About window, which may not exist yet.
            QMessageBox::critical(nullptr, QCoreApplication::translate("TAboutForm", "О программе"), message);
        }
    }
    // Paths must be random whatever happened above.
    Randomize();
    return line;
}

void TAboutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog restored by the system is not a new opening.
    if (event->spontaneous())
        return;
    // Each opening starts on OK, so Enter closes it whatever had the focus
    // when it was last closed.
    BitBtn1->setFocus(Qt::OtherFocusReason);
    FormShow();
}

void TAboutForm::FormShow()
{
    ShowSaying(Sayings.FormShow());
}

void TAboutForm::ShowNext()
{
    ShowSaying(Sayings.ShowNext());
}

void TAboutForm::NextBtnClick()
{
    ShowNext();
}

void TAboutForm::PrevBtnClick()
{
    const int WordsNum = Sayings.PrevBtnClick();
    if (WordsNum >= 0)
        ShowSaying(WordsNum);
}

void TAboutForm::ShowSaying(int WordsNum)
{
    CreateControls();
    Memo1->setPlainText(Saying(WordsNum));
}

void TAboutForm::Label5Click()
{
    OpenAddress(Label5->text());
}

void TAboutForm::Label7Click()
{
    OpenAddress(Label7->text());
}

bool TAboutForm::OpenAddress(const QString &address)
{
    // The captions come from build settings that were checked when the build
    // was configured; this second check keeps anything but a web address
    // (a file, a program, a custom scheme) from reaching the system's
    // open-document service, whatever the label holds.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // Whether a browser opened it is not the program's concern.
    QDesktopServices::openUrl(url);
    return true;
}
