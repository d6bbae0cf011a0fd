#!/usr/bin/python3
# A global menu's registrar, as Plasma's global menu and other app-menu
# panels run it on the session bus: windows register the object path of
# their exported menu bar with it. Prints "ready" once it owns its name on
# the bus, then one line "registered <window> <path>" per registration.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "com.canonical.AppMenu.Registrar"
PATH = "/com/canonical/AppMenu/Registrar"


class Registrar(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.menus = {}

    @dbus.service.method(NAME, in_signature="uo", out_signature="", sender_keyword="sender")
    def RegisterWindow(self, window, path, sender=None):
        self.menus[int(window)] = (sender, path)
        print("registered", int(window), path, flush=True)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def UnregisterWindow(self, window):
        self.menus.pop(int(window), None)
        print("unregistered", int(window), flush=True)

    @dbus.service.method(NAME, in_signature="u", out_signature="so")
    def GetMenuForWindow(self, window):
        return self.menus.get(int(window), ("", dbus.ObjectPath("/")))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    # Kept referenced for as long as the loop runs.
    registrar = Registrar(bus)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    # The bus's end, with the test's, ends this process too.
    GLib.MainLoop().run()
    del name, registrar
    return 0


if __name__ == "__main__":
    sys.exit(main())
