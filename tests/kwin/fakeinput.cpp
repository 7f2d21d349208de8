// The mouse and keyboard of the KWin end-to-end test: real input through
// KWin's fake input protocol, which KWin treats as one more input device.
//
//   fakeinput
//
// Commands come on standard input, one a line; each is answered "ok" once
// KWin has handled it (after a round trip), or "error ..." for a line it
// does not understand:
//
//   to X Y      move to X, Y in the workspace's logical pixels (absolute)
//   by DX DY    move by DX, DY (relative; a locked pointer gets it too)
//   click       press and release the left button
//   key CODE    press and release the key with the evdev code CODE
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "fake-input-client-protocol.h"

// The interface tables wayland-scanner writes in C, with the C linkage its
// header gives them (its late mark for hidden symbols only makes GCC warn).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "fake-input-protocol.c"
}
#pragma GCC diagnostic pop

namespace {

constexpr uint32_t LeftButton = 0x110; // BTN_LEFT in linux/input-event-codes.h
constexpr uint32_t Released = 0, Pressed = 1;

void Global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto **input = static_cast<org_kde_kwin_fake_input **>(data);
    // Version 4 brings absolute motion (3) and keys (4).
    if (!*input && std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        *input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void GlobalRemove(void *, wl_registry *, uint32_t) {}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::perror("fakeinput: cannot connect to the compositor");
        return 1;
    }
    org_kde_kwin_fake_input *input = nullptr;
    wl_registry *registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {&Global, &GlobalRemove};
    wl_registry_add_listener(registry, &listener, &input);
    wl_display_roundtrip(display);
    if (!input) {
        std::fprintf(stderr, "fakeinput: the compositor offers no fake input of version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "petlyanka test", "plays the game under test");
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
            // Absolute positions land on the middle of the pixel.
            if (command == "to")
                org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x + 0.5),
                                                                wl_fixed_from_double(y + 0.5));
            else
                org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_double(x), wl_fixed_from_double(y));
        } else if (command == "click") {
            org_kde_kwin_fake_input_button(input, LeftButton, Pressed);
            org_kde_kwin_fake_input_button(input, LeftButton, Released);
        } else if (command == "key") {
            unsigned code = 0;
            if (!(in >> code)) {
                std::cout << "error: key needs a key code" << std::endl;
                continue;
            }
            org_kde_kwin_fake_input_keyboard_key(input, code, Pressed);
            org_kde_kwin_fake_input_keyboard_key(input, code, Released);
        } else {
            std::cout << "error: unknown command " << command << std::endl;
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "fakeinput: the connection failed\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    org_kde_kwin_fake_input_destroy(input);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
