#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

class QWidget;

// Puts the system pointer on a point of a widget, by whatever the platform
// offers. On X11 and Windows the pointer moves at once; on Wayland only the
// compositor can move it, and it answers after a round trip.
class TPointerPlacer : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        Placed,     // the pointer is there now
        Pending,    // Finished follows; positions reported until then
                    // describe where the pointer was before
        Impossible, // this platform cannot move the pointer; nothing follows
    };

    using QObject::QObject;

    virtual Result Place(QWidget *widget, QPoint point) = 0;
    // Drops a pending placement: no Finished follows it.
    virtual void Cancel() {}

    // The placer for the platform the application runs on.
    static std::unique_ptr<TPointerPlacer> ForPlatform();
    // Once the windows are gone and before the application object goes:
    // lets the connection to the display server finish what it started, so
    // that its teardown cannot wait for ever (Wayland; elsewhere nothing).
    static void SettleDisplayConnection();

Q_SIGNALS:
    // Ends a pending placement: `placed` is false where the display server
    // refused, and the pointer stays where the player left it.
    void Finished(bool placed);
};
