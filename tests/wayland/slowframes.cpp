// Loaded into the game (LD_PRELOAD) by the close stress test: Qt's frame
// thread, which handles the compositor's answers to the game's frames, is
// held up for SLOWFRAMES_US microseconds (20000 unless set) each time it lets
// go of an answered frame callback, as a loaded machine holds it up when it
// runs out of turns. A close that meets an answer being handled then comes
// every few closes instead of once in many runs. Everything else goes
// straight to libwayland.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <cstdlib>
#include <cstring>

// Declared with C linkage by libwayland's header; this one comes first.
void wl_proxy_destroy(wl_proxy *proxy)
{
    using Destroy = void (*)(wl_proxy *);
    static const auto next = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "wl_proxy_destroy"));
    // Only Qt's frame thread destroys callbacks off the main thread.
    if (syscall(SYS_gettid) != getpid() && std::strcmp(wl_proxy_get_class(proxy), "wl_callback") == 0) {
        const char *us = std::getenv("SLOWFRAMES_US");
        usleep(us ? useconds_t(std::atoi(us)) : 20000);
    }
    next(proxy);
}
