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
//   wheel AXIS VALUE NOTCHES  a wheel's scroll along AXIS (vertical or
//                           horizontal) by VALUE (positive down or right),
//                           which completes NOTCHES notches (0 for a piece
//                           of a high-resolution wheel's notch)
//   finger AXIS VALUE       a touchpad's scroll by VALUE
//   stop AXIS               the touchpad's fingers lift: the scroll ends
// Each is one frame, with one axis: sway 1.7 aborts on a frame with both.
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

// The axis named in a command, or false if it names none.
bool readAxis(std::istringstream &command, uint32_t &axis)
{
    std::string name;
    command >> name;
    if (name == "vertical") {
        axis = WL_POINTER_AXIS_VERTICAL_SCROLL;
    } else if (name == "horizontal") {
        axis = WL_POINTER_AXIS_HORIZONTAL_SCROLL;
    } else {
        return false;
    }
    return true;
}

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
    // The device appears in the compositor now, not with the first command,
    // so that a test can wait for it before it sends any.
    wl_display_roundtrip(display);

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
        } else if (verb == "wheel" || verb == "finger" || verb == "stop") {
            uint32_t axis = 0;
            double value = 0;
            int notches = 0;
            const bool wheel = verb == "wheel";
            const bool read = readAxis(command, axis) && (verb == "stop" || (command >> value)) &&
                              (!wheel || (command >> notches));
            if (!read) {
                std::fprintf(stderr, "virtualpointer: wheel AXIS VALUE NOTCHES, finger AXIS VALUE "
                                     "or stop AXIS; AXIS is vertical or horizontal\n");
                status = 2;
                break;
            }
            zwlr_virtual_pointer_v1_axis_source(pointer, wheel ? WL_POINTER_AXIS_SOURCE_WHEEL
                                                               : WL_POINTER_AXIS_SOURCE_FINGER);
            if (verb == "stop") {
                zwlr_virtual_pointer_v1_axis_stop(pointer, milliseconds(), axis);
            } else if (notches != 0) {
                zwlr_virtual_pointer_v1_axis_discrete(pointer, milliseconds(), axis,
                                                      wl_fixed_from_double(value), notches);
            } else {
                zwlr_virtual_pointer_v1_axis(pointer, milliseconds(), axis,
                                             wl_fixed_from_double(value));
            }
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
