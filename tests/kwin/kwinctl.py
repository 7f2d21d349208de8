#!/usr/bin/python3
"""Talks to KWin over D-Bus for the KWin end-to-end test: screenshots as
8-bit binary PPM for shotquery, and KWin scripts run by file.

    kwinctl.py

Commands come on standard input, one a line; each is answered "ok" once done,
or "error ..." (and the program goes on):

    shot X Y W H FILE      the area, in the workspace's logical pixels,
                           without the pointer, written to FILE
    pointer X Y W H FILE   the same with the pointer drawn in
    script NAME FILE       unloads the script last loaded under NAME, loads
                           the KWin script FILE under NAME and starts it

One process for the whole run: an interpreter and its D-Bus connection start
far slower than a screenshot is taken, and the test takes many while it waits.
"""
import os
import sys

import dbus

SERVICE = "org.kde.KWin"


def capture(bus, x, y, width, height, name, pointer):
    shooter = dbus.Interface(bus.get_object(SERVICE, "/org/kde/KWin/ScreenShot2", introspect=False),
                             "org.kde.KWin.ScreenShot2")
    # Pixels as the game drew them: one per logical pixel, whatever the scale.
    options = dbus.Dictionary({"include-cursor": dbus.Boolean(pointer),
                               "native-resolution": dbus.Boolean(False)},
                              signature="sv")
    read_end, write_end = os.pipe()
    try:
        reply = shooter.CaptureArea(dbus.Int32(x), dbus.Int32(y), dbus.UInt32(width),
                                    dbus.UInt32(height), options, dbus.types.UnixFd(write_end),
                                    timeout=10)
    finally:
        os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        data = pipe.read()
    w, h, stride, fmt = (int(reply[k]) for k in ("width", "height", "stride", "format"))
    # QImage's 32-bit formats (RGB32 4, ARGB32 5, ARGB32_Premultiplied 6) hold
    # each pixel as one native-endian word 0xAARRGGBB: B, G, R, A in memory.
    if fmt not in (4, 5, 6):
        raise RuntimeError(f"unexpected image format {fmt}")
    if len(data) < stride * h:
        raise RuntimeError(f"short image: {len(data)} bytes for {h} rows of {stride}")
    rgb = bytearray(w * h * 3)
    for row in range(h):
        line = data[row * stride:row * stride + w * 4]
        out = rgb[row * w * 3:(row + 1) * w * 3]
        out[0::3] = line[2::4]
        out[1::3] = line[1::4]
        out[2::3] = line[0::4]
        rgb[row * w * 3:(row + 1) * w * 3] = out
    with open(name + ".part", "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(rgb)
    os.replace(name + ".part", name)


def script(bus, name, path):
    scripting = dbus.Interface(bus.get_object(SERVICE, "/Scripting", introspect=False), "org.kde.kwin.Scripting")
    scripting.unloadScript(name)
    # loadScript has overloads; the signature picks the one with a name.
    number = int(scripting.loadScript(path, name, signature="ss"))
    if number < 0:
        raise RuntimeError(f"KWin did not load {path}")
    # Starts every script loaded and not yet running: this one. KWin reads
    # and runs it later, from its event loop; unloaded now, it might never
    # run, so it stays until the next script of its name.
    scripting.start()


def main():
    bus = dbus.SessionBus()
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        try:
            if words and words[0] in ("shot", "pointer") and len(words) == 6:
                x, y, w, h = (int(v) for v in words[1:5])
                capture(bus, x, y, w, h, words[5], words[0] == "pointer")
            elif words and words[0] == "script" and len(words) == 3:
                script(bus, words[1], words[2])
            else:
                raise ValueError(f"cannot read the command {line.strip()!r}")
            print("ok", flush=True)
        except (dbus.DBusException, RuntimeError, ValueError, OSError, TypeError) as e:
            print("error", str(e).replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
