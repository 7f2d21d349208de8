#!/usr/bin/python3
"""Plays the real game under GNOME's compositor, Mutter (headless), with real
input and real pictures: Mutter's remote desktop interface is the mouse and
the keyboard, its screen cast, read through PipeWire, the camera. Mutter
places the pointer when the game asks. It checks that
  1. the window shows, titled Петлянка, with the field and its prize;
  2. Enter with the pointer on the ground puts the pointer on the path's
     start, and small moves there fail nothing;
  3. small steps along the first segment reach the prize, and a new prize
     appears away from the old one;
  4. a jump to the ground darkens the window, and the level restarts;
  5. a close through Mutter (Alt+F4) in the middle of the dark frame ends
     the game with status 0 within EXIT_SECONDS (1 unless given).

  dbus-run-session -- play.py GAME [EXIT_SECONDS [SCALE]]

With a SCALE other than 1 the monitor has that scale: the game draws each
logical pixel as SCALE x SCALE screen pixels, and the point it hands Mutter
must still be in its surface's logical coordinates.

Run in a D-Bus session of its own: it starts PipeWire, WirePlumber and Mutter
there, in a runtime directory of its own, and ends them. With PLAY_KEEP set,
a failed run leaves its logs and its last pictures behind.
"""
import atexit
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbus
import gi
import numpy as np
from dbus.mainloop.glib import DBusGMainLoop

gi.require_version("Gst", "1.0")
from gi.repository import GLib, Gst  # noqa: E402


def game_constants():
    """The game's colours, sizes and pace that every end-to-end test knows,
    from their one home, e2e-constants.sh: its NAME=VALUE lines, colours as
    numbers 0xRRGGBB."""
    values = {}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e-constants.sh")) as constants:
        for line in constants:
            if not line[:1].isalpha():
                continue
            found = re.fullmatch(r"([A-Z_]+)=([0-9A-F]+)\s*(#.*)?", line.strip())
            if not found:
                sys.exit(f"FAIL: e2e-constants.sh: cannot read {line.strip()!r}")
            values[found[1]] = int(found[2], 16 if found[1].startswith("COLOUR_") else 10)
    return values


GAME = game_constants()
FRAMES_A_SECOND = 15
GROUND, PATH, PRIZE, DARK, FORM = (GAME["COLOUR_" + name] for name in ("GROUND", "PATH", "PRIZE", "DARK", "FORM"))
# Relative to the field's top left corner: the path's start (the Start
# button's centre), a ground point far from the start, and a point of the
# window left of the field, which the dark frame covers and no segment ever
# does.
START = (GAME["START_X"], GAME["START_Y"])
GROUND_POINT = (GAME["FAR_GROUND_X"], GAME["FAR_GROUND_Y"])
MARGIN = (GAME["BESIDE_X"] - GAME["FIELD_X"], GAME["BESIDE_Y"] - GAME["FIELD_Y"])
# From there, how far the dark frame's strips reach once it is half closed:
# it is closed when those from the top and the bottom meet.
HALFWAY = GAME["CLIENT_HEIGHT"] // 4
FIELD_SIZE = (GAME["FIELD_WIDTH"], GAME["FIELD_HEIGHT"])
# X keysyms, as the remote desktop takes them.
KEY_SHIFT, KEY_RETURN, KEY_ALT, KEY_F4 = 0xFFE1, 0xFF0D, 0xFFE9, 0xFFC1

began = time.monotonic()
game_program = sys.argv[1]
exit_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
# Mutter lays its screen out in the monitors' own pixels: the pictures, the
# absolute moves and the geometry below count those; relative moves count
# logical pixels. It offers a scale only where the monitor keeps at least
# 800 x 480 logical pixels.
SCALE = int(sys.argv[3]) if len(sys.argv) > 3 else 1
WIDTH, HEIGHT = (1280, 800) if SCALE == 1 else (800 * SCALE, 600 * SCALE)
work = tempfile.mkdtemp(prefix="mutter-play-")
latest, arrived = {}, {}  # the newest pictures and when they came
children = []  # ended on exit, last started first
pipelines = []
remote = None


def cleanup():
    for pipeline in pipelines:
        pipeline.set_state(Gst.State.NULL)
    # Mutter ends at once only without the remote desktop session.
    if remote is not None:
        try:
            remote.Stop()
        except dbus.DBusException:
            pass
    for process in reversed(children):
        if process.poll() is None:
            process.terminate()
    for process in reversed(children):
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    if not os.environ.get("PLAY_KEEP"):  # to read the logs of a failed run
        shutil.rmtree(work, ignore_errors=True)


atexit.register(cleanup)
signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))


def elapsed():
    return f"{time.monotonic() - began:5.1f} s"


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    now = time.monotonic()
    ages = ", ".join(f"{now - t:.2f} s" for _, t in sorted(arrived.items()))
    if ages:
        print(f"The newest pictures without and with the pointer came {ages} ago", file=sys.stderr)
    if os.environ.get("PLAY_KEEP"):
        print(f"The logs and the newest pictures are kept in {work}", file=sys.stderr)
        for mode, picture in latest.items():
            rgb = np.stack([picture >> 16, picture >> 8, picture], axis=-1).astype(np.uint8)
            with open(os.path.join(work, f"screen-{mode}.ppm"), "wb") as out:
                out.write(b"P6\n%d %d\n255\n" % (rgb.shape[1], rgb.shape[0]) + rgb.tobytes())
    for name in sorted(os.listdir(work)):
        if name.endswith(".log"):
            with open(os.path.join(work, name), errors="replace") as log:
                tail = log.readlines()[-15:]
            if tail:
                print(f"--- {name}", *tail, sep="", end="", file=sys.stderr)
    sys.exit(1)


def ends_with_us():
    # Our helpers must not outlive a test killed at its timeout.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def start(name, argv, env):
    process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(work, name + ".log"), "w"),
                               stderr=subprocess.STDOUT, preexec_fn=ends_with_us)
    children.append(process)
    return process


def until(seconds, condition, interval=0.05):
    """Asks condition() until it answers something true, for up to seconds;
    returns its last answer. D-Bus signals are handled meanwhile."""
    deadline = time.monotonic() + seconds
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        answer = condition()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(interval)


# --- Mutter, PipeWire and WirePlumber, in a world of their own -------------

runtime = os.path.join(work, "runtime")
os.mkdir(runtime, 0o700)
# PipeWire's client in this process finds the server through it too.
os.environ["XDG_RUNTIME_DIR"] = runtime
base_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
base_env.update(XDG_RUNTIME_DIR=runtime, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                XDG_STATE_HOME=os.path.join(work, "state"), XDG_DATA_HOME=os.path.join(work, "data"))
# Mutter's key bindings (Alt+F4 among them) as shipped, whatever the machine's
# user settings say.
server_env = dict(base_env, GSETTINGS_BACKEND="memory")
start("pipewire", ["pipewire"], server_env)
start("wireplumber", ["wireplumber"], server_env)
mutter = start("mutter", ["mutter", "--headless", "--wayland", "--no-x11", "--wayland-display=wayland-play",
                          f"--virtual-monitor={WIDTH}x{HEIGHT}"], server_env)

DBusGMainLoop(set_as_default=True)
# GStreamer keeps its plugin registry in the user's cache folder unless told
# otherwise; this one lives and dies with the run.
os.environ["GST_REGISTRY"] = os.path.join(work, "gst-registry.bin")
Gst.init(None)
bus = dbus.SessionBus()


def service(name, path, interface):
    return dbus.Interface(bus.get_object(name, path), interface)


def mutter_up():
    if mutter.poll() is not None:
        fail(f"Mutter ended with status {mutter.returncode}")
    return (bus.name_has_owner("org.gnome.Mutter.RemoteDesktop")
            and os.path.exists(os.path.join(runtime, "wayland-play"))
            and os.path.exists(os.path.join(runtime, "pipewire-0")))


until(20, mutter_up, 0.05) or fail("Mutter, with its remote desktop, or PipeWire did not start")


def scale_monitor():
    """Gives the one monitor SCALE, for this run only; true once Mutter has
    taken it."""
    config = service("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                     "org.gnome.Mutter.DisplayConfig")
    serial, monitors, logical_monitors, _ = config.GetCurrentState()
    if logical_monitors and logical_monitors[0][2] == SCALE:
        return True
    (connector, modes, _), = monitors
    mode = next(m for m in modes if m[6].get("is-current"))
    SCALE in mode[5] or fail(f"Mutter offers the scales {list(map(float, mode[5]))} for {mode[0]}, not {SCALE}")
    # Method 1: temporary, nothing is written to the monitors' configuration.
    config.ApplyMonitorsConfig(serial, 1, [(0, 0, float(SCALE), dbus.UInt32(0), True, [(connector[0], mode[0], {})])],
                               {})
    return False


if SCALE != 1:
    until(10, scale_monitor) or fail(f"Mutter did not take the scale {SCALE}")

# One remote desktop session with a screen cast of the whole screen twice: with
# the pointer left out, for colours, and with it drawn in, to see where it is.
# Absolute moves are given in the first stream's pixels.
RD = "org.gnome.Mutter.RemoteDesktop"
SC = "org.gnome.Mutter.ScreenCast"
rd_path = service(RD, "/org/gnome/Mutter/RemoteDesktop", RD).CreateSession()
remote = service(RD, rd_path, RD + ".Session")
session_id = service(RD, rd_path, "org.freedesktop.DBus.Properties").Get(RD + ".Session", "SessionId")
sc_path = service(SC, "/org/gnome/Mutter/ScreenCast", SC).CreateSession(
    {"remote-desktop-session-id": session_id})
cast = service(SC, sc_path, SC + ".Session")
nodes = {}
streams = {}
for cursor_mode in (0, 1):  # hidden, embedded
    streams[cursor_mode] = cast.RecordArea(0, 0, WIDTH, HEIGHT, {"cursor-mode": dbus.UInt32(cursor_mode)})
    bus.add_signal_receiver(lambda node, mode=cursor_mode: nodes.__setitem__(mode, int(node)),
                            "PipeWireStreamAdded", SC + ".Stream", SC, streams[cursor_mode])
remote.Start()
until(10, lambda: len(nodes) == 2) or fail("the screen cast's PipeWire streams did not appear")

# The remote desktop's seat gets its keyboard with the first key and its
# pointer with the first move. Both come before the game starts: when the
# pointer arrived later, the game's toolkit set no pointer image over its
# window.
remote.NotifyKeyboardKeysym(KEY_SHIFT, True)
remote.NotifyKeyboardKeysym(KEY_SHIFT, False)
remote.NotifyPointerMotionAbsolute(streams[0], 1.0, 1.0)

# The game, with its protocol log: its window's title and its locks are read
# there.
game_log = os.path.join(work, "game.log")
game_env = dict(base_env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="wayland-play", WAYLAND_DEBUG="client")
game = start("game", [game_program], game_env)

sinks = {}
for mode, node in nodes.items():
    # Copied out of PipeWire's buffers at once: a held buffer would be one
    # fewer for Mutter to draw into. Mutter sends the last picture of a
    # change in any case: fewer pictures a second cost a busy machine less.
    pipeline = Gst.parse_launch(f"pipewiresrc path={node} always-copy=true ! "
                                f"video/x-raw,format=BGRx,max-framerate={FRAMES_A_SECOND}/1 ! "
                                "appsink name=sink max-buffers=1 drop=true sync=false")
    pipeline.set_state(Gst.State.PLAYING)
    pipelines.append(pipeline)
    sinks[mode] = pipeline.get_by_name("sink")


def frame(mode=0):
    """The newest picture of the screen as an array of 0xRRGGBB numbers;
    the screen cast sends a picture only when the screen changes."""
    sample = sinks[mode].emit("try-pull-sample", 0)
    if sample is not None:
        caps = sample.get_caps().get_structure(0)
        width, height = caps.get_value("width"), caps.get_value("height")
        buffer = sample.get_buffer()
        ok, info = buffer.map(Gst.MapFlags.READ)
        if ok:
            # BGRx: 0xxxRRGGBB as little-endian numbers; the mask makes a copy.
            latest[mode] = np.frombuffer(info.data, np.uint32).reshape(height, -1)[:, :width] & 0xFFFFFF
            arrived[mode] = time.monotonic()
            buffer.unmap(info)
    return latest.get(mode)


until(20, lambda: frame(0) is not None and frame(1) is not None) or fail("the screen cast sent no picture")


def key(*keysyms):
    for keysym in keysyms:
        remote.NotifyKeyboardKeysym(dbus.UInt32(keysym), True)
    for keysym in reversed(keysyms):
        remote.NotifyKeyboardKeysym(dbus.UInt32(keysym), False)


def move_to(x, y):
    remote.NotifyPointerMotionAbsolute(streams[0], float(x), float(y))


def move_by(dx, dy):
    remote.NotifyPointerMotionRelative(float(dx), float(dy))




field_width, field_height = FIELD_SIZE[0] * SCALE, FIELD_SIZE[1] * SCALE


def field_origin():
    """The field's top left corner on the screen, found as the rows and
    columns that hold a field's width and height of field colours."""
    picture = frame(0)
    if game.poll() is not None:
        fail(f"the game ended with status {game.returncode} before its field showed")
    on_field = (picture == GROUND) | (picture == PATH) | (picture == PRIZE)
    columns = np.flatnonzero(on_field.sum(axis=0) >= field_height // 2)
    rows = np.flatnonzero(on_field.sum(axis=1) >= field_width // 2)
    if len(columns) == 0 or len(rows) == 0:
        return None
    if (columns[-1] - columns[0] + 1, rows[-1] - rows[0] + 1) != (field_width, field_height):
        return None
    return int(columns[0]), int(rows[0])


origin = until(30, field_origin) or fail("no field of the game's size on the screen")
fx, fy = origin


def on_screen(point):
    """A point given in the field's logical pixels on the screen: the middle
    of its block, where the game's hint for it puts the pointer."""
    return fx + point[0] * SCALE + SCALE // 2, fy + point[1] * SCALE + SCALE // 2


sx, sy = on_screen(START)
gx, gy = on_screen(GROUND_POINT)
mx, my = on_screen(MARGIN)


def colour(x, y):
    return int(frame(0)[y, x])


def prize():
    """The prize's pure red pixels on the field: (count, mean x, mean y)."""
    box = frame(0)[fy:fy + field_height, fx:fx + field_width]
    ys, xs = np.nonzero(box == PRIZE)
    return (len(xs), fx + int(xs.mean()), fy + int(ys.mean())) if len(xs) else (0, -1, -1)


def title():
    with open(game_log, errors="replace") as log:
        found = re.findall(r'xdg_toplevel@\d+\.set_title\("([^"]*)"\)', log.read())
    return found[-1] if found else None


# 1. The window, its title and the prize.
until(10, title) == "Петлянка" or fail(f"the window's title is {title()!r}, not Петлянка")
full, px, py = until(10, lambda: (lambda p: p if p[0] > 100 else None)(prize())) or fail("no prize on the field")
colour(gx, gy) == GROUND or fail(f"expected ground at {gx},{gy}, found {colour(gx, gy):06X}")
print(f"{elapsed()} 1: the window Петлянка shows its field at {fx},{fy} with a prize of {full} pixels at {px},{py}")


def pointer_tip(x, y, reach):
    """The top (then leftmost) pixel of the pointer's image within reach of
    x, y: where the pictures with and without the pointer differ. None while
    they differ in more than a pointer's size, as when one of them is older."""
    size = 48 * SCALE
    top, left = max(y - reach, 0), max(x - reach, 0)
    box = (slice(top, y + reach + size), slice(left, x + reach + size))
    differs = np.argwhere(frame(1)[box] != frame(0)[box])
    if len(differs) == 0:
        return None
    (y0, x0), (y1, x1) = differs.min(axis=0), differs.max(axis=0)
    if y1 - y0 >= size or x1 - x0 >= size or (y0 == 0 and top > 0) or (x0 == 0 and left > 0):
        return None
    return left + int(differs[0][1]), top + int(differs[0][0])


# Where the image's tip lies from the pointer, once the game has set its
# pointer image. Measured on the path, as it is looked for on the path's
# start: the image's faintest edge may show on one colour and not on another
# (at scale 2 it shows on the ground and not on the path). Halfway along the
# first segment, 40 pixels or more from either end, neither the Start button
# nor the prize's red reaches.
hx, hy = on_screen((((px - fx) // SCALE + START[0]) // 2, ((py - fy) // SCALE + START[1]) // 2))
colour(hx, hy) == PATH or fail(f"expected the path halfway along the first segment at {hx},{hy}, found {colour(hx, hy):06X}")
move_to(hx, hy)
tip = until(15, lambda: pointer_tip(hx, hy, 12 * SCALE)) or fail("no pointer image on the field")
tip_dx, tip_dy = tip[0] - hx, tip[1] - hy
move_to(gx, gy)


def pointer_at_start():
    at = pointer_tip(sx, sy, 40 * SCALE)
    return at is not None and (at[0] - tip_dx, at[1] - tip_dy) == (sx, sy)


def dark():
    return colour(mx, my) == DARK


def jump_to_ground(x, y):
    """Jumps onto the ground and waits for the window to darken. Moves on by a
    pixel while it has not: Mutter puts the pointer on the start without
    telling the game, whose toolkit takes a move back to where it last saw
    the pointer for no move at all."""
    move_to(x, y)
    for step in range(40):
        if until(0.25, dark):
            return True
        move_by(1 if step % 2 == 0 else -1, 0)
    return False


def keyboard_focus():
    with open(game_log, errors="replace") as log:
        return re.search(r'\] wl_keyboard@\d+\.enter\(', log.read()) is not None


# 2. Enter on the ground: Mutter puts the pointer on the start, and small
# moves there stay on the path. On a loaded machine the window may get the
# keyboard after it shows: Enter waits for it.
until(10, keyboard_focus) or fail("the game's window never got the keyboard")
key(KEY_RETURN)
until(15, pointer_at_start) or fail(
    f"after Enter the pointer's image is at {pointer_tip(sx, sy, 40 * SCALE)}, less {tip_dx},{tip_dy}, not on the start {sx},{sy}")
for step in ((4, 0), (0, 4), (-4, 0), (0, -4), (3, -3), (-3, 3)):
    move_by(*step)
# Long enough for a failure to darken the window, and a tenth of a second
# more for the screen cast to send a picture of it.
time.sleep(GAME["FAILURE_SHOWS_MS"] / 1000 + 0.1)
not dark() or fail("Enter on the ground and small moves on the start darkened the window")
print(f"{elapsed()} 2: Enter on the ground put the pointer on the path's start {sx},{sy}; small moves stayed on the path")

# 3. Along the first segment to the prize in steps of at most 4 logical
# pixels, from the start, where the moves above ended.
steps = int(max(abs(px - sx), abs(py - sy)) / SCALE / 4) + 1
for i in range(steps):
    move_by((px - sx) / SCALE / steps, (py - sy) / SCALE / steps)


def new_prize():
    # The next segment is at least 95 pixels long and turns at least 40
    # degrees away from the first: its end lies over 60 pixels from the
    # first one's line, and so from the old prize on its end.
    count, x, y = prize()
    return (x, y) if count >= full * 0.95 and (x - px) ** 2 + (y - py) ** 2 > (50 * SCALE) ** 2 else None


moved = until(15, new_prize) or fail(f"no new prize after reaching the one at {px},{py}: {prize()}")
colour(px, py) != PRIZE or fail(f"the old prize's spot {px},{py} is still red")
print(f"{elapsed()} 3: the prize at {px},{py} was reached; the new one is at {moved[0]},{moved[1]}")

# 4. A jump onto the ground darkens the window, then the level restarts with
# the Start button over the path's start and a full prize.
jump_to_ground(gx, gy) or fail("the window did not darken after the jump to the ground")
until(15, lambda: colour(mx, my) == FORM and colour(sx, sy) not in (PATH, DARK) and prize()[0] >= full * 0.95) or fail(
    f"the level did not restart after the dark frame: {colour(mx, my):06X} beside the field, "
    f"{colour(sx, sy):06X} on the start, prize {prize()}")
print(f"{elapsed()} 4: the jump darkened the window and the level restarted with its Start button and a full prize")

# 5. Alt+F4 in the middle of the dark frame, which closes from the window's
# edges inwards in about a second, then stays a second: Mutter asks the game
# to close once the frame is halfway closed.
key(KEY_RETURN)
until(15, pointer_at_start) or fail("the second Enter did not put the pointer on the start")
jump_to_ground(gx, gy) or fail("the window did not darken after the second jump")
until(10, lambda: colour(mx + HALFWAY * SCALE, my) == DARK) or fail("the dark frame did not close halfway")
game.poll() is None or fail(f"the game ended with status {game.returncode} before its close")


def protocol_clock():
    """Now, as the protocol log counts time: wall-clock microseconds, kept to
    32 bits (the log shows them as milliseconds)."""
    return time.time_ns() // 1000 % (1 << 32)


pressed = time.monotonic()
key(KEY_ALT, KEY_F4)
until(5, lambda: game.poll() is not None, 0.01)
if game.poll() is None:
    fail("the game still runs 5 s after Alt+F4 closed its window in the middle of the dark frame")
ended = protocol_clock()
took = time.monotonic() - pressed
game.returncode == 0 or fail(f"closed in the dark frame, the game's status was {game.returncode}")
# Timed from when the game read the close, not from the key press: on a busy
# machine Mutter's part alone can take a good part of a second.
with open(game_log, errors="replace") as log:
    text = log.read()
close = re.findall(r"\[\s*([\d.]+)\]\s+xdg_toplevel@\d+\.close\(\)", text)
close or fail("the game got no close from Mutter, yet ended")
ending = (ended - round(float(close[-1]) * 1000)) % (1 << 32) / 1e6
ending <= exit_seconds or fail(f"closed in the dark frame, the game took {ending:.2f} s to end, over {exit_seconds} s")
print(f"{elapsed()} 5: Alt+F4 in the middle of the dark frame ended the game with status 0, "
      f"{ending:.2f} s after it read the close, {took:.2f} s after the key press")

# How long Mutter took to answer each lock, from the game's protocol log.
asked = {m[2]: float(m[1]) for m in re.finditer(r"\[\s*([\d.]+)\]\s+->\s+\S+\.lock_pointer\(new id \S+@(\d+)", text)}
answers = [float(m[1]) - asked[m[2]] for m in re.finditer(r"\[\s*([\d.]+)\]\s+zwp_locked_pointer_v1@(\d+)\.locked\(\)", text)
           if m[2] in asked]
print("Mutter answered the locks in " + ", ".join(f"{ms:.3f} ms" for ms in answers))
print("PASS")
