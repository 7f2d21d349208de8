#pragma once

#include "moduleresource.h"
#include "sayings.h"
#include "ui_taboutform.h"

#include <QDialog>
#include <QString>
#include <functional>

// The modal About dialog: the program's name with the version read from its
// own version resource, the credits and two web links, and the wise thoughts
// with "<" and ">" to walk through them. The show counters live as long as
// the window, which lives for the whole run; the history lasts for one
// opening.
//
// Most players never open it, so the game builds the window at the first
// "?" (StartUp does its create handler's start-up work in time), and a window
// builds its controls only when it is first shown: the controls (with the
// stock button glyph looked up in the icon theme) took about 10 ms and 1.7 MB
// before the game's first frame, and the empty dialog, polished before that
// frame like any widget, about 130 kB more.
class TAboutForm : public QDialog, public Ui::TAboutForm
{
    Q_OBJECT
public:
    // Receives the text of a start-up fault the player must be told about.
    using ErrorReporter = std::function<void(const QString &message)>;

    // Runs FormCreate, which reads the version block of `Module` (the
    // calling program's own by default) and seeds the shared generator.
    // Without a reporter, a failure to read the version is shown in a modal
    // message box.
    explicit TAboutForm(QWidget *parent = nullptr, TModuleHandle Module = ThisModule(),
                        ErrorReporter ReportError = {});
    // A window made after StartUp has done FormCreate's start-up work: it
    // takes the title line StartUp returned, and FormCreate only resets
    // the counters.
    TAboutForm(QWidget *parent, const QString &VersionLine);
    ~TAboutForm() override;

    // Builds the controls from the window description, once; showing the
    // window does it. The control pointers are null before.
    void CreateControls();
    bool controlsCreated() const { return Label1 != nullptr; }
    void setVisible(bool visible) override;

    // Handlers, named after the events they answer; public so that tests can
    // drive them one by one.
    void FormCreate();
    void FormShow();
    void Label5Click();
    void Label7Click();
    void NextBtnClick();
    void PrevBtnClick();
    void ShowNext();

    // FormCreate's work that must happen at start-up whether or not the
    // window exists yet: reads the version block of `Module`, tells the
    // player of a failure as FormCreate does, and seeds the shared generator
    // before the first path. Returns the title line, empty after a failure.
    static QString StartUp(TModuleHandle Module = ThisModule(), const ErrorReporter &ReportError = {});

    // The title line for a file version, as FormCreate writes it.
    static QString VersionLine(const std::uint16_t (&FileVersion)[4]);
    // The credit line for `author` as a build names it (PETLYANKA_AUTHOR,
    // UTF-8): the built-in collective name in the game's language, anyone
    // else's name as given.
    static QString CreditLine(const char *author);

    // Hands `address` to the system's browser when it is an http or https
    // address; anything else is dropped. Returns whether it was handed over
    // (not whether a browser opened it).
    static bool OpenAddress(const QString &address);

    const TSayingsRotation &sayings() const { return Sayings; }

    // For tests: the addresses the links show instead of the build's
    // (PETLYANKA_URL1, PETLYANKA_URL2), so that one build can lay the window
    // out for short and long ones. Only before the controls exist.
    void SetAddresses(const QString &first, const QString &second);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetUpWindow();
    void ShowSaying(int WordsNum);
    void PlaceAddresses();

    TSayingsRotation Sayings;
    TModuleHandle module_;
    // StartUp has run for this window before it was made.
    bool startedUp_ = false;
    // Label1's caption from the version block; empty when it could not be
    // read, and Label1 keeps its design caption.
    QString versionLine_;
    ErrorReporter reportError_;
    // Label5's and Label7's captions.
    QString addresses_[2];
};
