#!/usr/bin/python3
# accessibletree.py <application> <frame title> <seconds>
# Reads one application's accessible tree over AT-SPI as a screen reader
# does. It turns the screen reader flag on, listens for the registry's and
# the applications' events, prints "ready", and looks for the application's
# frame of that title now and after every event, so that a program started
# after "ready" is seen as soon as it registers and shows its window. Then
# prints one line per object of the frame, indented by its depth:
# "role | name | description | width x height". Fails if no such frame
# comes within the seconds given.
import sys

import dbus
import pyatspi
from gi.repository import GLib

# What a program's registration and its window's appearance send.
EVENTS = ("object:children-changed", "object:state-changed:showing", "window:create",
          "window:activate")


def frame_of(application, title):
    for index in range(application.childCount):
        child = application.getChildAtIndex(index)
        if child is not None and child.getRole() == pyatspi.ROLE_FRAME and child.name == title:
            return child
    return None


def find_frame(application_name, title):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == application_name:
            frame = frame_of(application, title)
            if frame is not None:
                return frame
    return None


def size_of(accessible):
    try:
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "%d x %d" % (extents.width, extents.height)
    except NotImplementedError:
        return "no extents"


def show(accessible, depth):
    print("%s%s | %s | %s | %s" % ("  " * depth, accessible.getRoleName(), accessible.name,
                                   accessible.description, size_of(accessible)), flush=True)
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            show(child, depth + 1)


def announce_screen_reader():
    # As Orca does: toolkits read the flag to decide whether to register.
    status = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus")
    status.Set("org.a11y.Status", "ScreenReaderEnabled", True,
               dbus_interface="org.freedesktop.DBus.Properties")


def main():
    application_name, title, timeout = sys.argv[1], sys.argv[2], float(sys.argv[3])
    announce_screen_reader()
    loop = GLib.MainLoop()
    found = []

    def look(_event=None):
        if not found:
            frame = find_frame(application_name, title)
            if frame is not None:
                found.append(frame)
                loop.quit()

    for event in EVENTS:
        pyatspi.Registry.registerEventListener(look, event)
    print("ready", flush=True)
    look()
    if not found:
        GLib.timeout_add(int(timeout * 1000), loop.quit)
        loop.run()
    if not found:
        print("no frame %r of %r" % (title, application_name), file=sys.stderr)
        return 1
    show(found[0], 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
