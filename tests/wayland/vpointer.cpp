// A virtual pointer for the Wayland end-to-end test: real pointer input
// through the compositor's virtual pointer protocol, as a mouse would give.
//
//   vpointer WIDTH HEIGHT
//
// WIDTH and HEIGHT are the output's size in pixels. Commands come on standard
// input, one a line; each is answered "ok" once the compositor has handled it
// (after a round trip), or "error ..." for a line it does not understand:
//
//   to X Y      move to output pixel X, Y (absolute)
//   by DX DY    move by DX, DY pixels (relative; a locked pointer gets it too)
//   click       press and release the left button
//   send DX DY  move by DX, DY pixels and answer "sent" at once, without
//               waiting for the compositor (which may be stopped)
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "virtual-pointer-client-protocol.h"

// The interface tables wayland-scanner writes in C, with the C linkage its
// header gives them (its late mark for hidden symbols only makes GCC warn).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "virtual-pointer-protocol.c"
}
#pragma GCC diagnostic pop

namespace {

constexpr uint32_t LeftButton = 0x110; // BTN_LEFT in linux/input-event-codes.h

struct Globals {
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
};

void Global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *globals = static_cast<Globals *>(data);
    if (!globals->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        globals->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!globals->manager && std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void GlobalRemove(void *, wl_registry *, uint32_t) {}

uint32_t Now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const uint32_t width = uint32_t(std::strtoul(argv[1], nullptr, 10));
    const uint32_t height = uint32_t(std::strtoul(argv[2], nullptr, 10));
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::perror("vpointer: cannot connect to the compositor");
        return 1;
    }
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {&Global, &GlobalRemove};
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "vpointer: the compositor offers no %s\n",
                     globals.seat ? "virtual pointer" : "seat");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    wl_display_roundtrip(display);
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "to" || command == "by") {
            double x = 0, y = 0;
            if (!(in >> x >> y)) {
                std::cout << "error: " << command << " needs two numbers" << std::endl;
                continue;
            }
            if (command == "to" && !(x >= 0 && y >= 0 && x < width && y < height)) {
                std::cout << "error: " << x << ", " << y << " is outside the output" << std::endl;
                continue;
            }
            // Absolute positions land on the middle of the pixel, in a frame
            // of half pixels.
            if (command == "to")
                zwlr_virtual_pointer_v1_motion_absolute(pointer, Now(), uint32_t(2 * x + 1), uint32_t(2 * y + 1),
                                                        2 * width, 2 * height);
            else
                zwlr_virtual_pointer_v1_motion(pointer, Now(), wl_fixed_from_double(x), wl_fixed_from_double(y));
        } else if (command == "click") {
            zwlr_virtual_pointer_v1_button(pointer, Now(), LeftButton, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, Now(), LeftButton, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (command == "send") {
            double x = 0, y = 0;
            if (!(in >> x >> y)) {
                std::cout << "error: send needs two numbers" << std::endl;
                continue;
            }
            zwlr_virtual_pointer_v1_motion(pointer, Now(), wl_fixed_from_double(x), wl_fixed_from_double(y));
            zwlr_virtual_pointer_v1_frame(pointer);
            wl_display_flush(display);
            std::cout << "sent" << std::endl;
            continue;
        } else {
            std::cout << "error: unknown command " << command << std::endl;
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "vpointer: the connection failed\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
