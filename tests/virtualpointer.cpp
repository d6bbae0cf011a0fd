// A pointer device of our own in a wlroots compositor, for the Wayland
// end-to-end test: the compositor's input reaches the program as a user's
// would. The device lives as long as this process, so a press and its
// release come from the same pointer.
//
// Reads commands from standard input, one a line, and answers "ok" on
// standard output once the compositor has taken each one:
//   move X Y WIDTH HEIGHT   to (X, Y) of the output layout, measured as if it
//                           were WIDTH x HEIGHT (e.g. its device pixels)
//   click                   press and release the left button
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <linux/input-event-codes.h>
#include <sstream>
#include <string>

namespace {

struct Globals
{
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
};

void announce(void *data, wl_registry *registry, uint32_t name, const char *interface,
              uint32_t /*version*/)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void withdraw(void * /*data*/, wl_registry * /*registry*/, uint32_t /*name*/)
{
}

const wl_registry_listener registryListener = {announce, withdraw};

uint32_t milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "virtualpointer: cannot connect to the Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == nullptr) {
        std::fprintf(stderr, "virtualpointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);

    int status = 0;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
        std::istringstream command(buffer);
        std::string verb;
        command >> verb;
        if (verb == "move") {
            uint32_t x = 0;
            uint32_t y = 0;
            uint32_t width = 0;
            uint32_t height = 0;
            if (!(command >> x >> y >> width >> height) || width == 0 || height == 0) {
                std::fprintf(stderr, "virtualpointer: move needs X Y WIDTH HEIGHT\n");
                status = 2;
                break;
            }
            zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (verb == "click") {
            zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT,
                                           WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT,
                                           WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (!verb.empty()) {
            std::fprintf(stderr, "virtualpointer: unknown command %s\n", verb.c_str());
            status = 2;
            break;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "virtualpointer: the compositor went away\n");
            status = 1;
            break;
        }
        std::puts("ok");
        std::fflush(stdout);
    }

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    if (globals.seat != nullptr) {
        wl_seat_destroy(globals.seat);
    }
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
