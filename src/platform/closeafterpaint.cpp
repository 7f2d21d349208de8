#include "closeafterpaint.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

TCloseAfterPaint::TCloseAfterPaint(QWidget *window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

bool TCloseAfterPaint::Count(QObject *watched, QEvent *event)
{
    ++painting_;
    // The receiver's own handling, inside the count; the event goes no further.
    const bool handled = watched->event(event);
    --painting_;
    return handled;
}

bool TCloseAfterPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            // The platform window exists from the show on; close requests and
            // exposes arrive there. Installing again only moves the filter.
            if (QWindow *handle = window_->windowHandle())
                handle->installEventFilter(this);
            break;
        case QEvent::UpdateRequest:
            // Every paint of the window's widgets, update() or repaint().
            return Count(watched, event);
        default:
            break;
        }
    } else if (watched == window_->windowHandle()) {
        switch (event->type()) {
        case QEvent::Expose:
            // An expose paints at once.
            return Count(watched, event);
        case QEvent::Close:
            if (painting_ == 0)
                break;
            event->ignore();
            QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
