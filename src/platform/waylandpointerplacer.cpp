#include "waylandpointerplacer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <QDeadlineTimer>
#include <algorithm>
#include <cstring>
#include <poll.h>

// Before anything else of Wayland's: the client library is reached through
// it (the pointers it defines).
#include "waylandclient.h"

#include "pointer-constraints-unstable-v1-client-protocol.h"

// wayland-scanner writes the protocol's interface tables in C; they are
// compiled here with the C linkage its header declares for them. The C
// headers they include come first, outside the C block, where C++ wants
// them. Their mark for hidden symbols comes after the header's declarations,
// where GCC only warns about it; the tables stay inside the program anyway.
//
// The tables name the core interfaces a request takes (the surface, the
// pointer, the region) by address, in a static initialiser that runs before
// the client library is found. They get stand-ins that carry the name
// alone: the library compares interfaces by name, and it takes an interface
// from these tables only to check an object an event brings, which this
// protocol's events never do. Every object the game creates gets the
// library's own interface, through the pointers above.
#include <stdint.h>
#include <stdlib.h>
#undef wl_pointer_interface
#define wl_pointer_interface petlyanka_wl_pointer_name
#define wl_region_interface petlyanka_wl_region_name
#define wl_surface_interface petlyanka_wl_surface_name
extern "C" {
const wl_interface petlyanka_wl_pointer_name = {"wl_pointer", 1, 0, nullptr, 0, nullptr};
const wl_interface petlyanka_wl_region_name = {"wl_region", 1, 0, nullptr, 0, nullptr};
const wl_interface petlyanka_wl_surface_name = {"wl_surface", 1, 0, nullptr, 0, nullptr};
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "pointer-constraints-unstable-v1-protocol.c"
}
#pragma GCC diagnostic pop
#undef wl_pointer_interface
#undef wl_region_interface
#undef wl_surface_interface
#define wl_pointer_interface (*petlyanka_wl_pointer_interface)

namespace {

using namespace std::chrono_literals;

// A compositor answers a lock in one round trip once the pointer is over the
// window; one that stays silent this long while it is there, and through one
// more round trip after that, has refused.
constexpr auto RefusalTimeout = 500ms;
// How long the program waits at its end for the compositor's answer.
constexpr int SettleTimeoutMs = 1000;

QPlatformNativeInterface *NativeInterface()
{
    return QGuiApplication::platformNativeInterface();
}

wl_surface *SurfaceOf(QWindow *window)
{
    if (!window || !window->handle())
        return nullptr;
    return static_cast<wl_surface *>(NativeInterface()->nativeResourceForWindow("surface", window));
}

} // namespace

TWaylandPointerPlacer::TWaylandPointerPlacer()
{
    refusal_.setSingleShot(true);
    refusal_.setInterval(RefusalTimeout);
    connect(&refusal_, &QTimer::timeout, this, &TWaylandPointerPlacer::ConfirmRefusal);

    // Without the client library, or a display, there is nothing to offer:
    // every placement is impossible, and play starts where the pointer is.
    if (!ResolveWaylandClient())
        return;
    if (QPlatformNativeInterface *native = NativeInterface())
        display_ = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    if (!display_)
        return;
    // On Qt's queue: its dispatch hands us the globals, the seat's
    // capabilities and, later, the locks' answers, in order with its own
    // pointer events, as the sync that ends a placement needs.
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {&HandleGlobal, &HandleGlobalRemove};
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_flush(display_);
}

TWaylandPointerPlacer::~TWaylandPointerPlacer()
{
    // Without the application the connection is gone, and our objects with it.
    if (!qGuiApp || !display_)
        return;
    Drop();
    ReleaseSeat();
    if (constraints_)
        zwp_pointer_constraints_v1_destroy(constraints_);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
}

void TWaylandPointerPlacer::HandleGlobal(void *data, wl_registry *registry, uint32_t name,
                                         const char *interface, uint32_t version)
{
    auto *self = static_cast<TWaylandPointerPlacer *>(data);
    if (!self->constraints_ && std::strcmp(interface, zwp_pointer_constraints_v1_interface.name) == 0) {
        self->constraints_ = static_cast<zwp_pointer_constraints_v1 *>(
            wl_registry_bind(registry, name, &zwp_pointer_constraints_v1_interface, 1));
    } else if (!self->seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
        self->seat_ = static_cast<wl_seat *>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min<uint32_t>(version, 5)));
        self->seatName_ = name;
        static const wl_seat_listener listener = {&HandleCapabilities, &HandleSeatName};
        wl_seat_add_listener(self->seat_, &listener, self);
    }
}

void TWaylandPointerPlacer::HandleGlobalRemove(void *data, wl_registry *, uint32_t name)
{
    // Constraints are not withdrawn while the compositor runs; a seat may be.
    auto *self = static_cast<TWaylandPointerPlacer *>(data);
    if (self->seat_ && name == self->seatName_)
        self->ReleaseSeat();
}

void TWaylandPointerPlacer::HandleCapabilities(void *data, wl_seat *, uint32_t capabilities)
{
    static_cast<TWaylandPointerPlacer *>(data)->capabilities_ = capabilities;
}

void TWaylandPointerPlacer::HandleSeatName(void *, wl_seat *, const char *) {}

void TWaylandPointerPlacer::ReleaseSeat()
{
    Drop();
    if (!seat_)
        return;
    if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat_);
    else
        wl_seat_destroy(seat_);
    seat_ = nullptr;
    capabilities_ = 0;
}

TPointerPlacer::Result TWaylandPointerPlacer::Place(QWidget *widget, QPoint point)
{
    Cancel();
    if (!constraints_ || !seat_ || !(capabilities_ & WL_SEAT_CAPABILITY_POINTER))
        return Result::Impossible;
    QWidget *window = widget->window();
    QWindow *handle = window->windowHandle();
    wl_surface *surface = SurfaceOf(handle);
    if (!surface)
        return Result::Impossible;

    // The middle of the pixel, so that rounding anywhere on the way keeps the
    // pointer on it; surface coordinates start at the outer edge of any
    // frame Qt draws itself.
    const QPointF local = QPointF(widget->mapTo(window, point)) + QPointF(0.5, 0.5);
    const QMargins frame = handle->handle()->frameMargins();
    hint_ = QHighDpi::toNativeLocalPosition(local, handle) + QPointF(frame.left(), frame.top());

    surface_ = surface;
    window_ = window;
    windowHandle_ = handle;
    // One-shot: the compositor ends the lock by itself if the window loses
    // the pointer before we are done, and no lock outlives a placement.
    pointer_ = wl_seat_get_pointer(seat_);
    lock_ = zwp_pointer_constraints_v1_lock_pointer(constraints_, surface, pointer_, nullptr,
                                                    ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_ONESHOT);
    static const zwp_locked_pointer_v1_listener listener = {&HandleLocked, &HandleUnlocked};
    zwp_locked_pointer_v1_add_listener(lock_, &listener, this);
    wl_display_flush(display_);

    // A lock becomes active only while the pointer is over the window; one
    // elsewhere waits for the player to bring it in, however long that takes.
    window->installEventFilter(this);
    if (window->underMouse())
        refusal_.start();
    return Result::Pending;
}

void TWaylandPointerPlacer::Cancel()
{
    Drop();
}

void TWaylandPointerPlacer::Drop()
{
    ++placement_;
    StopRefusal();
    if (window_)
        window_->removeEventFilter(this);
    window_ = nullptr;
    windowHandle_ = nullptr;
    surface_ = nullptr;
    if (!pointer_ && !lock_ && !sync_)
        return;
    if (lock_)
        zwp_locked_pointer_v1_destroy(lock_);
    if (sync_)
        wl_callback_destroy(sync_);
    if (pointer_) {
        if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer_);
        else
            wl_pointer_destroy(pointer_);
    }
    lock_ = nullptr;
    sync_ = nullptr;
    pointer_ = nullptr;
    wl_display_flush(display_);
}

void TWaylandPointerPlacer::Refuse()
{
    Drop();
    Q_EMIT Finished(false);
}

void TWaylandPointerPlacer::StopRefusal()
{
    refusal_.stop();
    if (refusalSync_)
        wl_callback_destroy(refusalSync_);
    refusalSync_ = nullptr;
}

void TWaylandPointerPlacer::ConfirmRefusal()
{
    // On a loaded machine the grant may be on its way, or already read and
    // not yet handed to us. The compositor answers this after it has handled
    // the lock request, so a grant it made comes first.
    if (!lock_ || refusalSync_)
        return;
    refusalSync_ = wl_display_sync(display_);
    static const wl_callback_listener listener = {&HandleRefusalDone};
    wl_callback_add_listener(refusalSync_, &listener, this);
    wl_display_flush(display_);
}

void TWaylandPointerPlacer::HandleRefusalDone(void *data, wl_callback *, uint32_t)
{
    static_cast<TWaylandPointerPlacer *>(data)->RefusalConfirmed();
}

void TWaylandPointerPlacer::RefusalConfirmed()
{
    wl_callback_destroy(refusalSync_);
    refusalSync_ = nullptr;
    if (lock_)
        RefuseLater();
}

void TWaylandPointerPlacer::RefuseLater()
{
    QMetaObject::invokeMethod(
        this,
        [this, placement = placement_] {
            if (placement == placement_)
                Refuse();
        },
        Qt::QueuedConnection);
}

bool TWaylandPointerPlacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && lock_) {
        switch (event->type()) {
        case QEvent::Enter:
            if (!refusal_.isActive())
                refusal_.start();
            break;
        case QEvent::Leave:
            StopRefusal();
            break;
        case QEvent::Hide:
            // Qt destroys the surface of a hidden window; the lock goes with it.
            Refuse();
            break;
        default:
            break;
        }
    }
    return TPointerPlacer::eventFilter(watched, event);
}

void TWaylandPointerPlacer::HandleLocked(void *data, zwp_locked_pointer_v1 *)
{
    static_cast<TWaylandPointerPlacer *>(data)->Locked();
}

void TWaylandPointerPlacer::HandleUnlocked(void *data, zwp_locked_pointer_v1 *)
{
    // A one-shot lock ends only after `locked`, which already destroyed it;
    // this is a compositor ending it on its own before that.
    static_cast<TWaylandPointerPlacer *>(data)->RefuseLater();
}

void TWaylandPointerPlacer::Locked()
{
    StopRefusal();
    // The window may have lost its surface while the answer was on its way.
    if (!windowHandle_ || !windowHandle_->isVisible() || SurfaceOf(windowHandle_) != surface_) {
        RefuseLater();
        return;
    }
    // The hint is state of the surface: it counts from the commit, and the
    // compositor moves the pointer there when the lock goes.
    zwp_locked_pointer_v1_set_cursor_position_hint(lock_, wl_fixed_from_double(hint_.x()),
                                                   wl_fixed_from_double(hint_.y()));
    wl_surface_commit(surface_);
    zwp_locked_pointer_v1_destroy(lock_);
    lock_ = nullptr;
    // The compositor answers the sync after it has moved the pointer, so
    // every event it sent from the old position comes before the answer.
    sync_ = wl_display_sync(display_);
    static const wl_callback_listener listener = {&HandleDone};
    wl_callback_add_listener(sync_, &listener, this);
    wl_display_flush(display_);
}

void TWaylandPointerPlacer::HandleDone(void *data, wl_callback *, uint32_t)
{
    static_cast<TWaylandPointerPlacer *>(data)->Synced();
}

void TWaylandPointerPlacer::Synced()
{
    wl_callback_destroy(sync_);
    sync_ = nullptr;
    // This runs inside Qt's dispatch of the connection: the events before the
    // answer have been turned into window system events but may not have
    // reached the widgets yet. They are delivered first, outside the dispatch.
    QMetaObject::invokeMethod(this, [this, placement = placement_] { Deliver(placement); },
                              Qt::QueuedConnection);
}

void TWaylandPointerPlacer::Deliver(quint64 placement)
{
    if (placement != placement_)
        return;
    const QPointer<TWaylandPointerPlacer> alive(this);
    // Motion from before the move reaches the widget now, while the
    // placement still holds and it is not judged.
    QWindowSystemInterface::flushWindowSystemEvents();
    if (!alive || placement != placement_)
        return;
    Drop();
    Q_EMIT Finished(true);
}

void TWaylandPointerPlacer::SettleConnection()
{
    // Qt 6.4 can hang in its display's destructor: a read it prepared for
    // its event thread just before the end is never completed nor
    // cancelled, and the thread that reads frame callbacks then waits for
    // it for ever (docs/qt-wayland-close-hang.md). A read of our own joins
    // the one prepared: it returns only once that read has been done, so
    // nothing is left half-way when the destructor runs.
    QPlatformNativeInterface *native = NativeInterface();
    auto *display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display || !ResolveWaylandClient())
        return;
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *wrapped = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapped), queue);
    bool done = false;
    wl_callback *sync = wl_display_sync(wrapped);
    static const wl_callback_listener listener = {
        [](void *data, wl_callback *, uint32_t) { *static_cast<bool *>(data) = true; }};
    wl_callback_add_listener(sync, &listener, &done);

    // A compositor that has stopped answering must not keep the program.
    const QDeadlineTimer deadline(SettleTimeoutMs);
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    while (!done) {
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                break;
            continue;
        }
        wl_display_flush(display);
        if (poll(&connection, 1, int(deadline.remainingTime())) <= 0) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_queue_pending(display, queue) < 0)
            break;
    }
    wl_callback_destroy(sync);
    wl_proxy_wrapper_destroy(wrapped);
    wl_event_queue_destroy(queue);
}
