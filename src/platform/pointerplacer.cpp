#include "pointerplacer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#ifdef PETLYANKA_WAYLAND_POINTER
#include "waylandpointerplacer.h"
#endif

namespace {

// Where the window system lets any client move the pointer (X11, Windows).
class TCursorPointerPlacer final : public TPointerPlacer
{
public:
    Result Place(QWidget *widget, QPoint point) override
    {
        QCursor::setPos(widget->mapToGlobal(point));
        return Result::Placed;
    }
};

// A Wayland session without our Wayland support built in: play starts from
// wherever the pointer is.
class TNoPointerPlacer final : public TPointerPlacer
{
public:
    Result Place(QWidget *, QPoint) override { return Result::Impossible; }
};

} // namespace

std::unique_ptr<TPointerPlacer> TPointerPlacer::ForPlatform()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
#ifdef PETLYANKA_WAYLAND_POINTER
        return std::make_unique<TWaylandPointerPlacer>();
#else
        return std::make_unique<TNoPointerPlacer>();
#endif
    }
    return std::make_unique<TCursorPointerPlacer>();
}

void TPointerPlacer::SettleDisplayConnection()
{
#ifdef PETLYANKA_WAYLAND_POINTER
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        TWaylandPointerPlacer::SettleConnection();
#endif
}
