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
// The window is made at start-up, but its controls only when it is first
// shown: most players never open it, and building them (with the stock
// button glyph looked up in the icon theme) took about 10 ms and 1.7 MB
// before the game's first frame.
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
    void ShowSaying(int WordsNum);
    void PlaceAddresses();

    TSayingsRotation Sayings;
    TModuleHandle module_;
    // Label1's caption from the version block; empty when it could not be
    // read, and Label1 keeps its design caption.
    QString versionLine_;
    ErrorReporter reportError_;
    // Label5's and Label7's captions.
    QString addresses_[2];
};
