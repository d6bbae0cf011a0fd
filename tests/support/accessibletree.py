#!/usr/bin/python3
# Prints the accessible tree of one application as screen readers and UI
# automation read it over AT-SPI: one line per object, indented by its
# depth, "role | name | description | width x height". Waits until the
# application shows a frame titled as given, or fails after the timeout.
import sys
import time

import pyatspi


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


def main():
    application_name, title, timeout = sys.argv[1], sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + timeout
    frame = find_frame(application_name, title)
    # The registry has no event for an application's first window that
    # every toolkit sends: look again until it is there.
    while frame is None and time.monotonic() < deadline:
        time.sleep(0.1)
        frame = find_frame(application_name, title)
    if frame is None:
        print("no frame %r of %r" % (title, application_name), file=sys.stderr)
        return 1
    show(frame, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
