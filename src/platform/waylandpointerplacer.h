#pragma once

#include "pointerplacer.h"

#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdint>

struct wl_callback;
struct wl_display;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_surface;
struct zwp_locked_pointer_v1;
struct zwp_pointer_constraints_v1;

// Wayland lets no client move the pointer, but a client may lock it to its
// window and hint where the pointer should be when the lock ends; compositors
// that offer pointer constraints (sway, KWin, Mutter, Weston) put it there.
// This placer takes that round trip: lock, hint, unlock, then Finished(true)
// once every pointer event the compositor sent before moving the pointer has
// reached the widgets.
class TWaylandPointerPlacer final : public TPointerPlacer
{
    Q_OBJECT
public:
    // Asks the compositor for its globals; the answer comes through Qt's own
    // dispatch of the connection, so nothing here waits for it.
    TWaylandPointerPlacer();
    ~TWaylandPointerPlacer() override;

    // Impossible where the compositor offers no pointer constraints or no
    // pointer, or the widget's window has no surface; Pending otherwise.
    Result Place(QWidget *widget, QPoint point) override;
    void Cancel() override;

    // One round trip on a queue of our own, bounded in time; see
    // docs/qt-wayland-close-hang.md for the Qt race it closes.
    static void SettleConnection();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Locked();
    void Synced();
    void Deliver(quint64 placement);
    // Ends a placement: nothing of it stays with the compositor.
    void Drop();
    void Refuse();
    // The time for an answer is up: one more round trip tells a compositor
    // that has refused from one that was only slow to answer.
    void ConfirmRefusal();
    void RefusalConfirmed();
    void StopRefusal();
    // Refuses from inside Qt's dispatch of the connection, where signals wait.
    void RefuseLater();
    void ReleaseSeat();

    static void HandleGlobal(void *data, wl_registry *registry, uint32_t name,
                             const char *interface, uint32_t version);
    static void HandleGlobalRemove(void *data, wl_registry *registry, uint32_t name);
    static void HandleCapabilities(void *data, wl_seat *seat, uint32_t capabilities);
    static void HandleSeatName(void *data, wl_seat *seat, const char *name);
    static void HandleLocked(void *data, zwp_locked_pointer_v1 *lock);
    static void HandleUnlocked(void *data, zwp_locked_pointer_v1 *lock);
    static void HandleDone(void *data, wl_callback *callback, uint32_t serial);
    static void HandleRefusalDone(void *data, wl_callback *callback, uint32_t serial);

    wl_display *display_ = nullptr;
    wl_registry *registry_ = nullptr;
    zwp_pointer_constraints_v1 *constraints_ = nullptr;
    // The first seat, the one Qt takes for its pointer, bound here: Qt 6.4
    // hands out its own only by dereferencing its input device unchecked,
    // which crashes where the compositor offers no seat (headless Weston).
    wl_seat *seat_ = nullptr;
    uint32_t seatName_ = 0;
    uint32_t capabilities_ = 0;

    // The placement under way, if any. `placement_` counts placements, so
    // that a queued step of an abandoned one does nothing.
    quint64 placement_ = 0;
    // A pointer object of our own for each lock (the lock names one); its
    // events are dropped: Qt's pointer reports the same motion to the widgets.
    wl_pointer *pointer_ = nullptr;
    zwp_locked_pointer_v1 *lock_ = nullptr;
    wl_callback *sync_ = nullptr;
    wl_callback *refusalSync_ = nullptr;
    wl_surface *surface_ = nullptr;
    QPointer<QWidget> window_;
    QPointer<QWindow> windowHandle_;
    QPointF hint_; // surface coordinates
    // Runs while the lock is asked for and the pointer is over the window.
    QTimer refusal_;
};
