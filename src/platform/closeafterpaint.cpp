#include "closeafterpaint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

TCloseAfterPaint::TCloseAfterPaint(QWidget *window)
    : TCloseAfterPaint(window, QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
}

TCloseAfterPaint::TCloseAfterPaint(QWidget *window, bool awaitFrames)
    : QObject(window), window_(window), awaitFrames_(awaitFrames)
{
    window->installEventFilter(this);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &TCloseAfterPaint::CloseNow);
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
            if (std::exchange(stoppedUpdates_, false))
                window_->setUpdatesEnabled(true);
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
        case QEvent::UpdateRequest:
            if (!awaiting_)
                break;
            // Nothing is painted meanwhile; the answer is what was waited for.
            Answered();
            return true;
        case QEvent::Close:
            if (closing_ || (painting_ == 0 && !awaitFrames_))
                break;
            event->ignore();
            if (painting_ > 0)
                QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
            else if (!awaiting_)
                AwaitFrames();
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TCloseAfterPaint::AwaitFrames()
{
    awaiting_ = true;
    answers_ = 0;
    // No new frame from here on: the one in flight is the last.
    if (window_->updatesEnabled()) {
        window_->setUpdatesEnabled(false);
        stoppedUpdates_ = true;
    }
    deadline_.start(AnswerTimeout);
    window_->windowHandle()->requestUpdate();
}

void TCloseAfterPaint::Answered()
{
    // Qt keeps at most one frame unanswered and one answer on its way to the
    // event loop, and answers an update request either with the answer to the
    // frame in flight or, with none in flight, at once; it takes the lock its
    // frame thread holds while handling an answer to do so. So the first
    // answer may be for a frame before the last, the second is at the latest
    // for the last, and the third comes once the frame thread has let go.
    if (++answers_ < Answers) {
        window_->windowHandle()->requestUpdate();
        return;
    }
    CloseNow();
}

void TCloseAfterPaint::CloseNow()
{
    awaiting_ = false;
    deadline_.stop();
    closing_ = true;
    window_->close();
    closing_ = false;
    // Refused: the window stays, and paints again.
    if (window_->isVisible() && std::exchange(stoppedUpdates_, false))
        window_->setUpdatesEnabled(true);
}
