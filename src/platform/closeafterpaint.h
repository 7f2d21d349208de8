#pragma once

#include <QObject>

class QWidget;

// Keeps a top-level window from being closed under its own paint. Qt's
// Wayland backing store reads the compositor's events while it waits for a
// free buffer; a close handled there tears the window down while the paint
// goes on, and Qt 6.4 then crashes. This guard counts the window's painting
// and hands a close that comes meanwhile back to the event loop, which closes
// the window once the paint is done.
class TCloseAfterPaint : public QObject
{
public:
    // Guards `window`, a top-level widget, which owns the guard.
    explicit TCloseAfterPaint(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Count(QObject *watched, QEvent *event);

    QWidget *window_;
    int painting_ = 0;
};
