// closewindow "<window title>" [pid [seconds]]: asks a mapped window to close
// the way a window manager's close button does, with a WM_DELETE_WINDOW
// message, so the application runs its normal shutdown instead of losing its
// window. With a pid, only that process's window counts, so programs sharing
// the display and the title are left alone. Waits for the window up to the
// seconds given, 20 unless told; exits 0 once the message is sent.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr double defaultWaitSeconds = 20;
constexpr auto pollInterval = std::chrono::milliseconds(50);

bool hasTitle(Display *display, Window window, const std::string &title)
{
    // Qt sets both; a window manager may read either.
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8String, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        const bool same = type == utf8String && format == 8 &&
                          title == std::string(reinterpret_cast<char *>(data), count);
        XFree(data);
        if (same) {
            return true;
        }
    }

    XTextProperty name;
    bool same = false;
    if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
        same = name.format == 8 &&
               title == std::string(reinterpret_cast<char *>(name.value), name.nitems);
        XFree(name.value);
    }
    return same;
}

bool belongsTo(Display *display, Window window, long pid)
{
    if (pid <= 0) {
        return true;
    }
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    bool same = false;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit properties back as longs.
        same = format == 32 && count == 1 && *reinterpret_cast<long *>(data) == pid;
        XFree(data);
    }
    return same;
}

bool isViewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Searches below the root too: a window manager reparents clients into frames.
Window findWindow(Display *display, Window parent, const std::string &title, long pid)
{
    Window root = None;
    Window parentOfParent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) {
        return None;
    }
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        if (isViewable(display, children[i]) && hasTitle(display, children[i], title) &&
            belongsTo(display, children[i], pid)) {
            found = children[i];
        } else {
            found = findWindow(display, children[i], title, pid);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// A window may vanish between the tree query and the property read.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: closewindow \"<window title>\" [pid [seconds]]\n");
        return 2;
    }
    const std::string title = argv[1];
    const long pid = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    const double waitSeconds = argc == 4 ? std::strtod(argv[3], nullptr) : defaultWaitSeconds;

    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "closewindow: cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(waitSeconds));
    Window window = None;
    while ((window = findWindow(display, DefaultRootWindow(display), title, pid)) == None) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "closewindow: no mapped window titled \"%s\"\n", title.c_str());
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(pollInterval);
    }

    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
