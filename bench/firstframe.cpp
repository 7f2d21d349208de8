// Starts a program on the X server in $DISPLAY and times, from the moment it
// is launched, until its first top-level window is mapped and until that
// window shows its first frame: a pixel of the given colour (for the game,
// the red prize) or, without one, any pixel that is not the unpainted black.
// Then reads the process's peak resident memory and ends it.
//
//   petlyanka_firstframe [--colour RRGGBB] PROGRAM [ARGS...]
// prints one line: "map_ms frame_ms vmhwm_kb".
//
// Watching from outside through the X server keeps every program measured
// the same way. The window's contents are read only when the server reports
// drawing into it (DAMAGE extension): polling them would keep the server and
// this probe busy on a core the program being started needs.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int TimeoutMs = 10000; // for the window to map and to show its frame

double Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long PeakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// True when the window's contents hold the wanted pixel.
bool ShowsFrame(xcb_connection_t *c, xcb_window_t w, bool anyColour, uint32_t colour)
{
    auto *geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!geo)
        return false;
    const uint16_t width = geo->width, height = geo->height;
    std::free(geo);
    auto *img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u), nullptr);
    if (!img)
        return false;
    const int n = xcb_get_image_data_length(img) / 4; // 24-bit depth: 32 bits a pixel
    const auto *px = reinterpret_cast<const uint32_t *>(xcb_get_image_data(img));
    bool found = false;
    for (int i = 0; i < n && !found; ++i) {
        const uint32_t rgb = px[i] & 0xFFFFFF;
        found = anyColour ? rgb != 0 : rgb == colour;
    }
    std::free(img);
    return found;
}

// The next event, or nullptr once `deadline` (on Now's clock) has passed.
std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> NextEvent(xcb_connection_t *c, double deadline)
{
    for (;;) {
        if (xcb_generic_event_t *ev = xcb_poll_for_event(c))
            return {ev, &std::free};
        const double left = deadline - Now();
        if (left <= 0 || xcb_connection_has_error(c))
            return {nullptr, &std::free};
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left) + 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    int arg = 1;
    bool anyColour = true;
    uint32_t colour = 0;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--colour") == 0) {
        anyColour = false;
        colour = std::strtoul(argv[arg + 1], nullptr, 16);
        arg += 2;
    }
    if (arg >= argc) {
        std::fprintf(stderr, "usage: %s [--colour RRGGBB] PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server at $DISPLAY\n");
        return 2;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Map notifications of every top-level window, without polling.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[arg], argv + arg);
        _exit(127);
    }

    double mapped = -1, frame = -1;
    xcb_window_t window = XCB_NONE;
    const double deadline = start + TimeoutMs;
    while (window == XCB_NONE) {
        const auto ev = NextEvent(c, deadline);
        if (!ev)
            break;
        if ((ev->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            window = reinterpret_cast<xcb_map_notify_event_t *>(ev.get())->window;
            mapped = Now() - start;
        }
    }
    if (window != XCB_NONE) {
        // One notification each time the window's damage goes from none to
        // some; subtracting it before reading the contents means drawing that
        // lands after the read is reported again.
        const xcb_damage_damage_t watch = xcb_generate_id(c);
        xcb_damage_create(c, watch, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        bool check = true; // it may have drawn already
        while (frame < 0) {
            if (check) {
                xcb_damage_subtract(c, watch, XCB_NONE, XCB_NONE);
                if (ShowsFrame(c, window, anyColour, colour)) {
                    frame = Now() - start;
                    break;
                }
            }
            const auto ev = NextEvent(c, deadline);
            if (!ev)
                break;
            check = (ev->response_type & 0x7F) == damageNotify
                    && reinterpret_cast<xcb_damage_notify_event_t *>(ev.get())->damage == watch;
        }
    }
    const long hwm = PeakRssKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    if (frame < 0) {
        std::fprintf(stderr, "%s: no first frame seen\n", argv[arg]);
        return 1;
    }
    std::printf("%.1f %.1f %ld\n", mapped, frame, hwm);
    return 0;
}
