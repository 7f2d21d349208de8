#pragma once

// The Wayland client library, taken from the process at run time instead of
// linked: the game is one program for X11 and Wayland, and on X11 the
// library (with libffi beside it) would be loaded for nothing, about 116 kB
// of a start-up that is measured against a plain Qt window. On Wayland Qt's
// platform plugin has loaded it already, and this reaches the same copy.
//
// Include this file, in place of <wayland-client.h>, in one source file of a
// program only: each name below becomes a pointer defined where the client
// headers declare the function or the interface, and the inline requests of
// the generated protocol headers included after it call through them.
// ResolveWaylandClient() fills them; nothing here may be called before it
// has returned true.

#define wl_display_cancel_read (*petlyanka_wl_display_cancel_read)
#define wl_display_create_queue (*petlyanka_wl_display_create_queue)
#define wl_display_dispatch_queue_pending (*petlyanka_wl_display_dispatch_queue_pending)
#define wl_display_flush (*petlyanka_wl_display_flush)
#define wl_display_get_fd (*petlyanka_wl_display_get_fd)
#define wl_display_prepare_read_queue (*petlyanka_wl_display_prepare_read_queue)
#define wl_display_read_events (*petlyanka_wl_display_read_events)
#define wl_event_queue_destroy (*petlyanka_wl_event_queue_destroy)
#define wl_proxy_add_listener (*petlyanka_wl_proxy_add_listener)
#define wl_proxy_create_wrapper (*petlyanka_wl_proxy_create_wrapper)
#define wl_proxy_destroy (*petlyanka_wl_proxy_destroy)
#define wl_proxy_get_user_data (*petlyanka_wl_proxy_get_user_data)
#define wl_proxy_get_version (*petlyanka_wl_proxy_get_version)
#define wl_proxy_marshal_flags (*petlyanka_wl_proxy_marshal_flags)
#define wl_proxy_set_queue (*petlyanka_wl_proxy_set_queue)
#define wl_proxy_set_user_data (*petlyanka_wl_proxy_set_user_data)
#define wl_proxy_wrapper_destroy (*petlyanka_wl_proxy_wrapper_destroy)
#define wl_callback_interface (*petlyanka_wl_callback_interface)
#define wl_pointer_interface (*petlyanka_wl_pointer_interface)
#define wl_registry_interface (*petlyanka_wl_registry_interface)
#define wl_seat_interface (*petlyanka_wl_seat_interface)

#include <wayland-client.h>

#include <dlfcn.h>

// Every name defined above, once more, for ResolveWaylandClient().
#define PETLYANKA_WAYLAND_CLIENT_SYMBOLS(X)                                                         \
    X(wl_display_cancel_read) X(wl_display_create_queue) X(wl_display_dispatch_queue_pending)       \
    X(wl_display_flush) X(wl_display_get_fd) X(wl_display_prepare_read_queue)                      \
    X(wl_display_read_events) X(wl_event_queue_destroy) X(wl_proxy_add_listener)                   \
    X(wl_proxy_create_wrapper) X(wl_proxy_destroy) X(wl_proxy_get_user_data) X(wl_proxy_get_version) \
    X(wl_proxy_marshal_flags) X(wl_proxy_set_queue) X(wl_proxy_set_user_data)                      \
    X(wl_proxy_wrapper_destroy) X(wl_callback_interface) X(wl_pointer_interface)                   \
    X(wl_registry_interface) X(wl_seat_interface)

extern "C" {
const wl_interface *petlyanka_wl_callback_interface;
const wl_interface *petlyanka_wl_pointer_interface;
const wl_interface *petlyanka_wl_registry_interface;
const wl_interface *petlyanka_wl_seat_interface;
}

// Finds every function and interface above in the client library the
// process uses, once; false, with nothing set, when one is missing.
inline bool ResolveWaylandClient()
{
    static const bool resolved = [] {
        void *library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
#define PETLYANKA_FIND(name) void *const name##_symbol = dlsym(library, #name);
#define PETLYANKA_FOUND(name) &&name##_symbol
#define PETLYANKA_SET(name) petlyanka_##name = reinterpret_cast<decltype(petlyanka_##name)>(name##_symbol);
        PETLYANKA_WAYLAND_CLIENT_SYMBOLS(PETLYANKA_FIND)
        const bool complete = true PETLYANKA_WAYLAND_CLIENT_SYMBOLS(PETLYANKA_FOUND);
        if (complete) {
            PETLYANKA_WAYLAND_CLIENT_SYMBOLS(PETLYANKA_SET)
        }
#undef PETLYANKA_FIND
#undef PETLYANKA_FOUND
#undef PETLYANKA_SET
        // Qt's plugin holds the library loaded either way; our reference
        // goes only if it is of no use.
        if (!complete)
            dlclose(library);
        return complete;
    }();
    return resolved;
}
