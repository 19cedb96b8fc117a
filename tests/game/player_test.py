#!/usr/bin/env python3
"""The desktop player, for real: in a virtual X server (Xvfb) and with SDL's disk
audio driver writing what the player mixes.

    player_test.py MODE FARM_BINARY OUT_DIR [RENDERER]

RENDERER (gl, gl-core or software) is passed to every player started as --renderer
(gl-core: --renderer gl --gl core, a desktop OpenGL 3.3 core context); without it the
player chooses (GL where its context is on a GPU: under Xvfb, Mesa's llvmpipe draws
on the CPU, so software). With it, the player's log must say it draws with that
renderer.

window     a frame is on screen, a click arrives as a touch and Escape as Back (both
           in the recorded script, which the headless runner then replays), and the
           player quits cleanly (through the exit dialog when the main menu asks).
sound      the first seconds of the main menu are not silent: the music and
           "title.mp3" are both in the mix.
nosound    without a sound device the game plays on after exactly one warning.
nodisplay  without a display the player says so in one line and how to run headless.
viewport   on windows of many shapes the game keeps its shape (4:3 or 16:9, whichever is
           nearer) inside a meadow-green border: a round button stays round, no column
           of the picture is black, and a click where the play button is drawn opens
           the level board.
locked     the locked mode (from the config file, then --locked): a quick Escape in the
           main menu neither quits nor asks; Escape held three seconds and let go asks
           to leave and yes quits; Back inside an activity still leads to the level board.
question   under a window manager (openbox), full screen and locked: the game's own
           leave question comes up in the window, which stays full screen; a click on
           No and Escape answer no and the game plays on, still full screen; Enter
           answers yes and quits. Screenshots of each step are left in OUT_DIR.
nowm       full screen without a window manager (a bare X session): the window covers
           the screen and the whole picture is in it, on the border.
config     player.conf with sound = off, music = off, fullscreen = true: the player
           starts full screen and silent; --sound on --music on win over the file.
unpacked   FARM_BINARY is an installed or unpacked copy (DIR/usr/games/farmyard): it
           finds the pack beside itself, starts to the main menu without a warning,
           and its recorded session replays headless in the main menu.

Input goes through the X test extension, pictures come back with XGetImage, both
through ctypes on the system's libX11 and libXtst.
"""
import array
import ctypes
import glob
import json
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

WINDOW_NAME = b"Farmyard"
ASKING = "player: asking"   # the log line of the game's leave question coming up
BORDER = (0x7C, 0xB3, 0x42)   # the player's border colour around the game's viewport


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


# ---------------------------------------------------------------- test assets

def write_png(path, width, height, rgba):
    row = bytes([0]) + bytes(rgba) * width
    raw = row * height

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def write_tone(path, seconds, hertz):
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", path, "synth", str(seconds), "sine", str(hertz),
                    "vol", "0.6"], check=True)


# The music is a low tone, "title.mp3" a high one, so the mix shows both.
MUSIC_HZ, TITLE_HZ = 220.0, 1320.0


def make_overrides(folder, sounds):
    """Files in the writable folder are found before the pack's."""
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "msbg.png"), 1024, 768, (255, 128, 0, 255))   # full window
    if sounds:
        write_tone(os.path.join(folder, "gentle-moments.mp3"), 30, MUSIC_HZ)
        write_tone(os.path.join(folder, "title.mp3"), 3, TITLE_HZ)


# ---------------------------------------------------------------- X11 through ctypes

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class X:
    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.t = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            fail("cannot open the X display " + display)
        for name, res, args in [
            ("XDefaultRootWindow", ctypes.c_ulong, [ctypes.c_void_p]),
            ("XQueryTree", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                          ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                                          ctypes.POINTER(ctypes.c_uint)]),
            ("XFetchName", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]),
            ("XGetGeometry", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]
             + [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4),
            ("XTranslateCoordinates", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                     ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]),
            ("XGetImage", ctypes.POINTER(XImage), [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]),
            ("XStringToKeysym", ctypes.c_ulong, [ctypes.c_char_p]),
            ("XKeysymToKeycode", ctypes.c_ubyte, [ctypes.c_void_p, ctypes.c_ulong]),
            ("XSetInputFocus", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]),
            ("XSync", ctypes.c_int, [ctypes.c_void_p, ctypes.c_int]),
            ("XFree", ctypes.c_int, [ctypes.c_void_p]),
            ("XSetErrorHandler", ctypes.c_void_p, [ctypes.c_void_p]),
            ("XResizeWindow", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]),
            ("XInternAtom", ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]),
            ("XChangeProperty", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                               ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]),
            ("XGetWindowProperty", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                                  ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                                  ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                                  ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                                  ctypes.POINTER(ctypes.c_void_p)]),
            ("XAutoRepeatOff", ctypes.c_int, [ctypes.c_void_p]),
            ("XDisplayWidth", ctypes.c_int, [ctypes.c_void_p, ctypes.c_int]),
            ("XDisplayHeight", ctypes.c_int, [ctypes.c_void_p, ctypes.c_int]),
        ]:
            f = getattr(self.x, name)
            f.restype, f.argtypes = res, args
        # A window that goes away between listing and asking is not an error here.
        self._handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.x.XSetErrorHandler(ctypes.cast(self._handler, ctypes.c_void_p))
        self.t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                ctypes.c_ulong]
        self.t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.root = self.x.XDefaultRootWindow(self.dpy)
        # A held key stays one press: the server's own repeat sends release and press
        # pairs that a slow (sanitizer) build can take for letting go.
        self.x.XAutoRepeatOff(self.dpy)
        self.x.XSync(self.dpy, 0)

    def windows(self):
        """(window, name) of every window, depth first."""
        out, todo = [], [self.root]
        while todo:
            w = todo.pop()
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, n = ctypes.c_void_p(), ctypes.c_uint()
            if not self.x.XQueryTree(self.dpy, w, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                                     ctypes.byref(n)):
                continue
            ids = ctypes.cast(children, ctypes.POINTER(ctypes.c_ulong))
            kids = [ids[i] for i in range(n.value)]
            if children:
                self.x.XFree(children)
            for k in kids:
                name = ctypes.c_char_p()
                title = b""
                if self.x.XFetchName(self.dpy, k, ctypes.byref(name)) and name.value is not None:
                    title = name.value
                out.append((k, title))
                todo.append(k)
        return out

    def geometry(self, w):
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x.XGetGeometry(self.dpy, w, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                   ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                   ctypes.byref(depth)):
            return None
        ax, ay, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.dpy, w, self.root, 0, 0, ctypes.byref(ax), ctypes.byref(ay),
                                     ctypes.byref(child))
        return ax.value, ay.value, width.value, height.value

    def pixels(self, w, width, height):
        """(r, g, b) tuples of the window's picture, sampled on a grid."""
        img = self.x.XGetImage(self.dpy, w, 0, 0, width, height, 0xFFFFFFFF, 2)   # ZPixmap
        if not img:
            return []
        im = img.contents
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        out = []
        if im.bits_per_pixel != 32:
            return out
        for y in range(0, im.height, 8):
            for x in range(0, im.width, 8):
                b, g, r = data[y * im.bytes_per_line + x * 4: y * im.bytes_per_line + x * 4 + 3]
                out.append((r, g, b))
        return out

    def image(self, w, width, height):
        """The window's picture as (width, height, rows of bytes B, G, R, X per pixel)."""
        img = self.x.XGetImage(self.dpy, w, 0, 0, width, height, 0xFFFFFFFF, 2)   # ZPixmap
        if not img:
            return None
        im = img.contents
        if im.bits_per_pixel != 32:
            return None
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        rows = [data[y * im.bytes_per_line: y * im.bytes_per_line + im.width * 4] for y in range(im.height)]
        return im.width, im.height, rows

    def property(self, w, name):
        """The window's property as a list of 32-bit items (atoms, cardinals), or []."""
        atom = self.x.XInternAtom(self.dpy, name, 1)
        if not atom:
            return []
        kind, fmt, items, after, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), \
            ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.dpy, w, atom, 0, 1 << 20, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                                     ctypes.byref(items), ctypes.byref(after), ctypes.byref(data)) != 0:
            return []
        if not data.value:
            return []
        values = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:items.value]) if fmt.value == 32 else [0]
        self.x.XFree(data)
        return values

    def root_property(self, name):
        return self.property(self.root, name)

    def atom(self, name):
        return self.x.XInternAtom(self.dpy, name, 0)

    def screen_size(self):
        return self.x.XDisplayWidth(self.dpy, 0), self.x.XDisplayHeight(self.dpy, 0)

    def save_screen(self, path):
        """The whole screen as a PNG (evidence for a person to look at)."""
        width, height = self.screen_size()
        got = self.image(self.root, width, height)
        if not got:
            return
        raw = b"".join(b"\0" + bytes(b for px in zip(r[2::4], r[1::4], r[0::4]) for b in px) for r in got[2])

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))

    def resize(self, w, width, height):
        self.x.XResizeWindow(self.dpy, w, width, height)
        self.x.XSync(self.dpy, 0)

    def set_hidden(self, w, hidden):
        """What a window manager does when it minimises or restores a window."""
        state = self.x.XInternAtom(self.dpy, b"_NET_WM_STATE", 0)
        atoms = (ctypes.c_ulong * 1)(self.x.XInternAtom(self.dpy, b"_NET_WM_STATE_HIDDEN", 0))
        self.x.XChangeProperty(self.dpy, w, state, 4, 32, 0, atoms, 1 if hidden else 0)   # XA_ATOM, replace
        self.x.XSync(self.dpy, 0)

    def click(self, x, y):
        self.t.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x.XSync(self.dpy, 0)
        time.sleep(0.2)
        self.t.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.x.XSync(self.dpy, 0)
        time.sleep(0.15)
        self.t.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XSync(self.dpy, 0)

    def key_event(self, window, keysym, down):
        self.x.XSetInputFocus(self.dpy, window, 2, 0)   # RevertToParent, CurrentTime
        code = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(keysym))
        self.t.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.x.XSync(self.dpy, 0)

    def key(self, window, keysym):
        self.x.XSetInputFocus(self.dpy, window, 2, 0)   # RevertToParent, CurrentTime
        code = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(keysym))
        self.t.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.x.XSync(self.dpy, 0)
        time.sleep(0.1)
        self.t.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x.XSync(self.dpy, 0)


# ---------------------------------------------------------------- processes

class Xvfb:
    def __init__(self, screen="1280x1024", window_manager=False):
        self.screen = screen
        self.window_manager = window_manager
        self.wm = None

    def __enter__(self):
        if not shutil.which("Xvfb"):
            fail("Xvfb is not installed")
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen + "x24", "-nolisten",
                                      "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.time() + 20 * PATIENCE
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            fail("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        if self.window_manager:
            env = dict(os.environ, DISPLAY=self.display)
            self.wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            x = X(self.display)
            wait_for(lambda: x.root_property(b"_NET_SUPPORTING_WM_CHECK"), 20, "openbox to manage the screen")
        return self

    def __exit__(self, *exc):
        if self.wm:
            self.wm.terminate()
            self.wm.wait(timeout=10)
        self.proc.terminate()
        self.proc.wait(timeout=10)


# Leaks inside the system's own libraries (D-Bus, the GL driver) are not the game's.
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")


def sanitizer_env():
    """In a sanitizer build: the GL driver is unloaded before the leak check runs, which
    leaves its own leaks without a library name to suppress them by; preloading it
    (after the sanitizer runtime, which must come first) keeps it mapped."""
    env = {"LSAN_OPTIONS": "suppressions=%s:print_suppressions=0" % SUPPRESSIONS}
    runtime = os.environ.get("FARM_ASAN_RUNTIME", "")
    if runtime and os.path.exists(runtime):
        drivers = sorted(glob.glob("/usr/lib/*/dri/swrast_dri.so"))
        env["LD_PRELOAD"] = " ".join([runtime] + drivers[:1])
    return env


RENDERER = None   # the player's --renderer, when the test is run for one


def start_farm(farm, out, env_extra, args):
    if RENDERER == "gl-core":
        args = args + ["--renderer", "gl", "--gl", "core"]
    elif RENDERER:
        args = args + ["--renderer", RENDERER]
    env = dict(os.environ)
    env.update(env_extra)
    env.update(sanitizer_env())
    err = open(os.path.join(out, "farm.err"), "w")
    proc = subprocess.Popen([farm] + args, env=env, stdout=subprocess.DEVNULL, stderr=err, cwd=out)
    return proc, err


# How long a wait may take before it fails, as a multiple of the seconds named at
# each wait: those are what an idle machine needs with room to spare; a loaded
# two-core CI machine, or one under the sanitizers, can need a few times more.
# A wait ends as soon as what it waits for is there, so this costs nothing when the
# test passes.
PATIENCE = float(os.environ.get("FARM_TEST_PATIENCE", "3"))


def wait_for(predicate, seconds, what):
    deadline = time.time() + seconds * PATIENCE
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def stop(proc, seconds=20):
    """SIGTERM reaches SDL as a quit request: the player must end by itself, status 0."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
    try:
        return proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("the player did not quit within %d s of being asked" % seconds)


def replay_recording(farm, record, writable, out, tail, dump, what):
    """Replays a recorded session headless with the command line it names, plus the
    script lines `tail` and a final dump; the scene the dump shows."""
    script = read(record)
    replay = next(l for l in script.splitlines() if l.startswith("# farm "))[2:].split()
    with open(record, "a") as f:
        f.write(tail + "dump %s\n" % dump)
    r = subprocess.run([farm] + replay[1:] + ["--writable", writable, "--out", out], capture_output=True,
                       text=True)
    if r.returncode != 0:
        fail("%s does not replay: %s" % (what, r.stderr))
    with open(os.path.join(out, dump)) as f:
        return json.load(f)["scene"]


def asked(out, count=1):
    """Whether the game's leave question has come up `count` times (from the log)."""
    return read(os.path.join(out, "farm.err")).count(ASKING) >= count


def answer_yes(x, window, proc, what):
    """Answers yes to the game's question (Enter in the game's window); the player's
    exit status."""
    time.sleep(0.3)
    x.key(window, b"Return")
    try:
        return proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        stop(proc)
        fail("yes to %s did not quit" % what)


def near(a, b, tolerance=12):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def read(path):
    with open(path) as f:
        return f.read()


# ---------------------------------------------------------------- modes

def mode_window(farm, out):
    writable = os.path.join(out, "writable")
    make_overrides(writable, sounds=False)
    record = os.path.join(out, "session.farm")
    if os.path.exists(record):
        os.remove(record)
    with Xvfb() as xvfb:
        x = X(xvfb.display)
        proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "dummy"},
                               ["--size", "800x600", "--seed", "9", "--writable", writable, "--record", record])
        window = farm_window(x, out, "the window titled Farmyard")
        geo = wait_for(lambda: x.geometry(window), 10, "the window's geometry")
        left, top, width, height = geo
        if (width, height) != (800, 600):
            fail("window is %dx%d, not the --size 800x600" % (width, height))

        # The frame is on screen: the orange background covers most of the window.
        def orange_share():
            px = x.pixels(window, width, height)
            near = sum(1 for r, g, b in px if abs(r - 255) < 12 and abs(g - 128) < 12 and b < 12)
            return near / len(px) if px and near / len(px) > 0.2 else 0
        share = wait_for(orange_share, 30, "a frame showing the game")
        print("frame presented: %.0f%% of the window shows the background picture" % (share * 100))

        # Resized, the frame keeps the 4:3 shape it launched with: 532 x 399 in the
        # middle of a 1000 x 400 window, the meadow-green border at the sides.
        x.resize(window, 1000, 400)
        wait_for(lambda: x.geometry(window)[2:] == (1000, 400), 10, "the window to take its new size")
        left, top, width, height = x.geometry(window)

        def kept_shape():
            got = x.image(window, width, height)
            if not got:
                return False
            _, _, rows = got
            mid = rows[200]
            px = lambda col: tuple(mid[col * 4 + 2 - i] for i in range(3))   # B, G, R -> R, G, B
            border = all(near(px(c), BORDER) for c in (5, 200, 800, 990))
            inside = [tuple(r[c * 4 + 2 - i] for i in range(3)) for r in rows[0:399:6] for c in range(234, 766, 6)]
            orange = sum(1 for p in inside if near(p, (255, 128, 0))) / len(inside)
            return border and orange > 0.6
        wait_for(kept_shape, 20, "the 4:3 frame centred in the resized 1000 x 400 window")
        print("the frame keeps its shape in the resized window, with the border beside it")

        # Minimised and restored: the game goes to the background and comes back.
        x.set_hidden(window, True)
        time.sleep(0.8)
        x.set_hidden(window, False)
        time.sleep(0.8)

        # A click in the middle of the window, then Escape.
        x.click(left + 500, top + 200)
        time.sleep(0.5)
        x.key(window, b"Escape")

        # The main menu asks the host for its exit dialog: the game's own question,
        # drawn in the window (no other window comes up).
        before = {w for w, _ in x.windows()}
        deadline = time.time() + 5 * PATIENCE
        while not asked(out) and time.time() < deadline and proc.poll() is None:
            time.sleep(0.1)
        if asked(out):
            if new_window(x, before, 0.3) is not None:
                fail("the leave question opened a window of its own")
            print("exit question shown in the game's window; answering yes with Enter")
            status = answer_yes(x, window, proc, "the exit question")
        else:
            print("no exit question (the first scene does not ask for one); asking the player to quit")
            status = stop(proc)
        err.close()
    log = read(os.path.join(out, "farm.err"))
    if status != 0:
        fail("the player ended with status %d:\n%s" % (status, log))
    if "first frame presented" not in log:
        fail("the player did not report its first frame:\n" + log)

    script = read(record)
    lines = [l for l in script.splitlines() if l and not l.startswith("#")]
    downs = [l for l in lines if l.startswith("down ")]
    ups = [l for l in lines if l.startswith("up ")]
    if len(downs) != 1 or len(ups) != 1:
        fail("the click did not arrive as one touch:\n" + script)
    dx, dy = map(float, downs[0].split()[1:])
    ux, uy = map(float, ups[0].split()[1:])
    # The middle of the resized window is the design centre (512, 384).
    for (px, py) in ((dx, dy), (ux, uy)):
        if abs(px - 512) > 2 or abs(py - 384) > 2:
            fail("the touch landed at (%g, %g), not at the centre (512, 384)" % (px, py))
    if "background" not in lines or "foreground" not in lines or \
            not lines.index("background") < lines.index("foreground") < lines.index(downs[0]):
        fail("minimise and restore did not arrive as background and foreground:\n" + script)
    if "key back" not in lines:
        fail("Escape did not arrive as the Back key:\n" + script)
    if lines.index("key back") < lines.index(ups[0]):
        fail("the recorded order is wrong:\n" + script)
    print("recorded: " + "; ".join(lines))

    # The recording replays headless, with the command line it names.
    replay_recording(farm, record, writable, out, "", "replay.json", "the recorded script")
    print("the recorded script replays headless")


def mix_levels(raw_path, rate=44100):
    """Per half second of the disk driver's output (16-bit stereo): the RMS level and
    the strength of the two test tones."""
    samples = array.array("h")
    with open(raw_path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder == "big":
        samples.byteswap()
    mono = [(samples[i] + samples[i + 1]) / 2.0 for i in range(0, len(samples) - 1, 2)]
    out = []
    step = rate // 2
    for start in range(0, len(mono) - step + 1, step):
        block = mono[start:start + step]
        rms = math.sqrt(sum(v * v for v in block) / len(block))

        def tone(hz):   # Goertzel
            k = 2 * math.cos(2 * math.pi * hz / rate)
            s1 = s2 = 0.0
            for v in block:
                s1, s2 = v + k * s1 - s2, s1
            return math.sqrt(max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / len(block)
        out.append((rms, tone(MUSIC_HZ), tone(TITLE_HZ)))
    return out


def run_for_sound(farm, out, writable, tag, seconds=3.5):
    raw = os.path.join(out, tag + ".raw")
    if os.path.exists(raw):
        os.remove(raw)
    with Xvfb() as xvfb:
        proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "disk",
                                           "SDL_DISKAUDIOFILE": raw},
                               ["--seed", "3", "--writable", writable])
        time.sleep(seconds)
        status = stop(proc)
        err.close()
    log = read(os.path.join(out, "farm.err"))
    if status != 0:
        fail("the player ended with status %d:\n%s" % (status, log))
    if "no sound device" in log:
        fail("the disk audio driver was not used:\n" + log)
    if not os.path.exists(raw) or os.path.getsize(raw) < 44100 * 4:
        fail("the disk driver wrote less than a second of sound")
    return mix_levels(raw)


def mode_sound(farm, out):
    writable = os.path.join(out, "writable")
    make_overrides(writable, sounds=True)
    levels = run_for_sound(farm, out, writable, "tones")[:5]   # the first 2.5 s
    for i, (rms, music, title) in enumerate(levels):
        print("%.1f s: level %6.0f  music tone %6.0f  title tone %6.0f" % (i * 0.5, rms, music, title))
    if any(rms < 300 for rms, _, _ in levels):
        fail("a silent half second in the first seconds of the main menu")
    # The music plays at 0.3 and "title.mp3" at full volume, both from the start.
    if not all(m > 200 for _, m, _ in levels):
        fail("the music is not in the mix")
    if not all(t > 500 for _, _, t in levels[:5]):
        fail("\"title.mp3\" is not in the mix")
    # Both tones are recorded alike: the music is mixed at 0.3 of the effect's level.
    ratios = [m / t for _, m, t in levels]
    if not all(0.2 < r < 0.4 for r in ratios):
        fail("the music is not mixed at 0.3 of the effects: " + ", ".join("%.2f" % r for r in ratios))

    # And the pack's own sounds, when the pack has them.
    pack = os.environ.get("FARM_PACK_DIR", "")
    if pack and all(os.path.exists(os.path.join(pack, f)) for f in ("gentle-moments.mp3", "title.mp3")):
        plain = os.path.join(out, "writable-pack")
        shutil.rmtree(plain, ignore_errors=True)
        os.makedirs(plain)
        levels = run_for_sound(farm, out, plain, "pack")[:5]
        print("pack sounds, level per half second: " + ", ".join("%.0f" % l[0] for l in levels))
        if any(rms < 100 for rms, _, _ in levels):
            fail("the pack's music and title sound leave a silent half second")
    else:
        print("the asset pack has no gentle-moments.mp3 / title.mp3 yet: tested with generated tones only")


def mode_nosound(farm, out):
    writable = os.path.join(out, "writable")
    make_overrides(writable, sounds=True)
    with Xvfb() as xvfb:
        proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "no-such-driver"},
                               ["--writable", writable])
        time.sleep(2.5)
        if proc.poll() is not None:
            err.close()
            fail("the player stopped without a sound device:\n" + read(os.path.join(out, "farm.err")))
        status = stop(proc)
        err.close()
    log = read(os.path.join(out, "farm.err"))
    if status != 0:
        fail("status %d:\n%s" % (status, log))
    warnings = [l for l in log.splitlines() if "sound device" in l]
    if len(warnings) != 1:
        fail("expected one warning about the missing sound device:\n" + log)
    if "first frame presented" not in log:
        fail("the game did not play on:\n" + log)
    print(warnings[0])


def mode_nodisplay(farm, out):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    r = subprocess.run([farm, "--writable", os.path.join(out, "writable")], env=env, capture_output=True, text=True,
                       timeout=60)
    lines = [l for l in r.stderr.splitlines() if l.strip()]
    if r.returncode == 0:
        fail("the player claimed success without a display")
    if len(lines) != 1 or "no display" not in lines[0] or "--headless --script" not in lines[0]:
        fail("expected one line naming the missing display and the headless runner, got:\n" + r.stderr)
    print(lines[0])


# window size, the viewport the player must choose (x, y, width, height), wide layout
VIEWPORT_CASES = [
    ((1024, 768), (0, 0, 1024, 768), False),
    ((1280, 720), (0, 0, 1280, 720), True),
    ((1280, 800), (0, 40, 1280, 720), True),
    ((2340, 1080), (210, 0, 1920, 1080), True),
    ((2560, 1080), (320, 0, 1920, 1080), True),
    ((720, 1280), (0, 370, 720, 540), False),
]
MAGENTA = (255, 0, 255)


def design_to_window(vp, wide, dx, dy):
    """Where a point of the main menu's layer is drawn in the window."""
    vx, vy, vw, vh = vp
    if wide:   # the wide layout squeezes the layer to 0.75 about its centre
        dx = 512 + (dx - 512) * 0.75
    return vx + dx / 1024.0 * vw, vy + (768 - dy) / 768.0 * vh


def mode_viewport(farm, out):
    writable = os.path.join(out, "writable")
    os.makedirs(writable, exist_ok=True)
    # The round "more" button becomes a plain magenta square: its drawn width and
    # height tell whether the picture keeps its shape.
    write_png(os.path.join(writable, "more.png"), 90, 90, MAGENTA + (255,))
    with Xvfb("2600x1400") as xvfb:
        x = X(xvfb.display)
        for (ww, wh), vp, wide in VIEWPORT_CASES:
            tag = "%dx%d" % (ww, wh)
            record = os.path.join(out, "viewport_%s.farm" % tag)
            proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "dummy"},
                                   ["--size", tag, "--seed", "4", "--writable", writable, "--record", record])
            try:
                window = farm_window(x, out, "the window at " + tag)
                geo = wait_for(lambda: x.geometry(window), 10, "the window's geometry")
                left, top, width, height = geo
                if (width, height) != (ww, wh):
                    fail("%s: the window is %dx%d" % (tag, width, height))
                vx, vy, vw, vh = vp

                def settled():
                    got = x.image(window, width, height)
                    if not got:
                        return None
                    rows = got[2]
                    # Wait until the picture is on screen: the magenta square is drawn.
                    return rows if any(MAGENTA_B in r for r in rows[vy:vy + vh // 4]) else None
                MAGENTA_B = bytes((255, 0, 255))
                rows = wait_for(settled, 30, "the main menu at " + tag)
                time.sleep(1.0)   # the title's entry has settled
                rows = x.image(window, width, height)[2]

                def rgb(col, row):
                    r = rows[row]
                    return r[col * 4 + 2], r[col * 4 + 1], r[col * 4]
                # The border: every pixel outside the viewport, sampled, is the border colour.
                outside = [(c, r) for c in range(0, width, 7) for r in range(0, height, 7)
                           if not (vx <= c < vx + vw and vy <= r < vy + vh)]
                bad = [p for p in outside if not near(rgb(*p), BORDER, 2)]
                if bad:
                    fail("%s: %d border pixels are not the border colour, e.g. %s is %s" %
                         (tag, len(bad), bad[0], rgb(*bad[0])))
                # Inside: no column and no row is black from end to end.
                for c in range(vx, vx + vw, 3):
                    if all(max(rgb(c, r)) < 10 for r in range(vy, vy + vh, 5)):
                        fail("%s: column %d of the picture is black" % (tag, c))
                for r in range(vy, vy + vh, 3):
                    if all(max(rgb(c, r)) < 10 for c in range(vx, vx + vw, 5)):
                        fail("%s: row %d of the picture is black" % (tag, r))
                # The square keeps its shape.
                cols = [c for c in range(vx, vx + vw // 3) for r in range(vy, vy + vh // 3, 2)
                        if near(rgb(c, r), MAGENTA, 30)]
                rws = [r for r in range(vy, vy + vh // 3) for c in range(vx, vx + vw // 3, 2)
                       if near(rgb(c, r), MAGENTA, 30)]
                if not cols or not rws:
                    fail("%s: the square button is not drawn" % tag)
                sw, sh = max(cols) - min(cols) + 1, max(rws) - min(rws) + 1
                if abs(sw / sh - 1) > 0.02:
                    fail("%s: the square button is drawn %d x %d" % (tag, sw, sh))
                # A click where the play button is drawn; the recording, replayed,
                # shows where it landed and what it opened.
                px, py = design_to_window(vp, wide, 498.52, 346.06)
                x.click(left + int(px), top + int(py))
                time.sleep(3.0)
                # And a click on the border goes nowhere.
                if vx > 20:
                    x.click(left + vx // 2, top + height // 2)
                elif vy > 20:
                    x.click(left + width // 2, top + vy // 2)
                time.sleep(0.3)
            finally:
                status = stop(proc)
                err.close()
            if status != 0:
                fail("%s: the player ended with status %d:\n%s" % (tag, status, read(os.path.join(out, "farm.err"))))
            script = read(record)
            downs = [l for l in script.splitlines() if l.startswith("down ")]
            if len(downs) != 1:
                fail("%s: expected the one click inside the picture to arrive as a touch:\n%s" % (tag, script))
            scene = replay_recording(farm, record, writable, out, "wait 2\n", "replay_%s.json" % tag,
                                     "%s: the recording" % tag)
            if scene != "LevelScreen":
                fail("%s: the click on the play button (%s) led to %s, not the level board" % (tag, downs[0], scene))
            print("%s: viewport %dx%d at (%d, %d), square drawn %dx%d, the play button opens the board" %
                  (tag, vw, vh, vx, vy, sw, sh))


def new_window(x, before, seconds):
    """A new top-level window (the player's question) within the time, or None."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        for w, name in x.windows():
            g = x.geometry(w) if w not in before else None
            if g and g[2] > 50 and g[3] > 20:
                return w
        time.sleep(0.1)
    return None


def mode_locked(farm, out):
    writable = os.path.join(out, "writable")
    make_overrides(writable, sounds=False)
    config = os.path.join(out, "config")
    os.makedirs(os.path.join(config, "farmyard"), exist_ok=True)
    with open(os.path.join(config, "farmyard", "player.conf"), "w") as f:
        f.write("# for the little ones\nlocked = true\n")
    with Xvfb() as xvfb:
        x = X(xvfb.display)
        env = {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "dummy", "XDG_CONFIG_HOME": config}
        # The main menu, locked by the config file.
        proc, err = start_farm(farm, out, env, ["--seed", "5", "--writable", writable])
        window = farm_window(x, out, "the locked player's window")
        wait_for(lambda: "first frame presented" in read(os.path.join(out, "farm.err")), 30, "the first frame")
        time.sleep(0.5)
        x.key(window, b"Escape")
        time.sleep(2.5)
        if asked(out):
            fail("a quick Escape in the locked main menu asked to leave")
        if proc.poll() is not None:
            fail("a quick Escape in the locked main menu quit the player")
        print("locked: a quick Escape in the main menu neither asks nor quits")
        x.key_event(window, b"Escape", True)
        time.sleep(3.6)
        if asked(out):
            fail("the question came before the grown-up let go of Escape")
        x.key_event(window, b"Escape", False)
        deadline = time.time() + 5 * PATIENCE
        while not asked(out) and time.time() < deadline:
            time.sleep(0.1)
        if not asked(out):
            stop(proc)
            fail("holding Escape for three seconds did not ask to leave")
        status = answer_yes(x, window, proc, "the grown-up's question")
        err.close()
        log = read(os.path.join(out, "farm.err"))
        if status != 0:
            fail("the locked player ended with status %d:\n%s" % (status, log))
        if "player: locked" not in log:
            fail("the config file did not lock the player:\n" + log)
        print("locked: Escape held three seconds asks to leave, and yes quits")

        # Inside an activity, locked by the command line: Back still leads to the board.
        record = os.path.join(out, "locked_activity.farm")
        proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "dummy"},
                               ["--locked", "--scene", "Cow_Milk", "--seed", "5", "--writable", writable,
                                "--record", record])
        window = farm_window(x, out, "the locked player's window in an activity")
        wait_for(lambda: "first frame presented" in read(os.path.join(out, "farm.err")), 30, "the first frame")
        time.sleep(0.5)
        x.key(window, b"Escape")
        time.sleep(1.0)
        status = stop(proc)
        err.close()
        if status != 0:
            fail("status %d:\n%s" % (status, read(os.path.join(out, "farm.err"))))
    scene = replay_recording(farm, record, writable, out, "wait 0.5\n", "locked.json", "the locked session")
    if scene != "LevelScreen":
        fail("a quick Back in a locked activity led to %s, not the level board" % scene)
    print("locked: Back inside an activity still leads to the level board")


def skip(message):
    """Exit status 77: ctest reports the test as skipped."""
    print("SKIP: " + message)
    sys.exit(77)


def farm_window(x, out, what):
    """The player's window once it shows a frame (a GL renderer makes the window anew
    at start: the first window of that name may be gone by then)."""
    wait_for(lambda: "first frame presented" in read(os.path.join(out, "farm.err")), 30, what + " to show a frame")
    return wait_for(lambda: next((w for w, name in x.windows() if name == WINDOW_NAME and x.geometry(w)), None), 30,
                    what)


def is_fullscreen(x, window):
    """The window manager's word (_NET_WM_STATE_FULLSCREEN) and the window's size."""
    state = x.property(window, b"_NET_WM_STATE")
    geo = x.geometry(window)
    return x.atom(b"_NET_WM_STATE_FULLSCREEN") in state and geo is not None and geo[2:] == x.screen_size()


def log_count(out, text):
    return read(os.path.join(out, "farm.err")).count(text)


# 1600 x 1000 full screen: the 16:9 picture 1600 x 900 at y 50, wide layout.
FULL_VIEWPORT, FULL_WIDE = (0, 50, 1600, 900), True
NO_BUTTON, YES_BUTTON = (342, 279), (682, 279)   # the question's buttons, design units


def mode_question(farm, out):
    if not shutil.which("openbox"):
        skip("openbox is not installed (scripts/deps.sh installs it)")
    writable = os.path.join(out, "writable")
    os.makedirs(writable, exist_ok=True)
    with Xvfb("1600x1000", window_manager=True) as xvfb:
        x = X(xvfb.display)
        for flag in ("--fullscreen", "--locked"):
            name = flag[2:]
            proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "dummy"},
                                   [flag, "--seed", "6", "--writable", writable])
            try:
                window = farm_window(x, out, "the window " + flag)
                wait_for(lambda: is_fullscreen(x, window), 20, "openbox to make the window full screen")
                wait_for(lambda: "first frame presented" in read(os.path.join(out, "farm.err")), 30, "a frame")
                time.sleep(1.5)
                left, top = x.geometry(window)[:2]

                def ask(count):
                    if flag == "--locked":   # the grown-up's hold
                        x.key_event(window, b"Escape", True)
                        time.sleep(3.5)
                        x.key_event(window, b"Escape", False)
                    else:
                        x.key(window, b"Escape")
                    wait_for(lambda: asked(out, count), 10, "the leave question (%s)" % name)
                    time.sleep(0.6)
                    if not is_fullscreen(x, window):
                        fail("%s: the window left full screen while the question shows" % name)

                def answered_no(count, how):
                    wait_for(lambda: log_count(out, "leave question: no") >= count, 10, "no by " + how)
                    time.sleep(0.8)
                    if proc.poll() is not None:
                        fail("%s: no by %s ended the game" % (name, how))
                    if not is_fullscreen(x, window):
                        fail("%s: the window is not full screen after no by %s" % (name, how))

                ask(1)
                x.save_screen(os.path.join(out, "question_%s.png" % name))
                # A click on the picture beside the buttons does nothing; one on No answers no.
                bx, by = design_to_window(FULL_VIEWPORT, FULL_WIDE, 512, 520)
                x.click(left + int(bx), top + int(by))
                time.sleep(0.5)
                if log_count(out, "leave question:") != 0:
                    fail("%s: a click beside the buttons answered the question" % name)
                bx, by = design_to_window(FULL_VIEWPORT, FULL_WIDE, *NO_BUTTON)
                x.click(left + int(bx), top + int(by))
                answered_no(1, "a click on No")
                x.save_screen(os.path.join(out, "after_no_%s.png" % name))
                # Escape is no as well.
                ask(2)
                x.key(window, b"Escape")
                answered_no(2, "Escape")
                print("%s: the question comes up in the full-screen window; a click on No and Escape answer no, "
                      "still full screen" % name)
                # Enter is yes.
                ask(3)
                status = answer_yes(x, window, proc, "the question (%s)" % name)
            finally:
                if proc.poll() is None:
                    stop(proc)
                err.close()
            if status != 0:
                fail("%s: status %d:\n%s" % (name, status, read(os.path.join(out, "farm.err"))))
            print("%s: Enter answers yes and the player quits" % name)


def mode_nowm(farm, out):
    writable = os.path.join(out, "writable")
    os.makedirs(writable, exist_ok=True)
    write_png(os.path.join(writable, "more.png"), 90, 90, MAGENTA + (255,))
    with Xvfb("1600x1000") as xvfb:
        x = X(xvfb.display)
        proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "dummy"},
                               ["--fullscreen", "--seed", "4", "--writable", writable])
        try:
            window = farm_window(x, out, "the full-screen window")
            geo = wait_for(lambda: (lambda g: g if g and g[2:] == (1600, 1000) else None)(x.geometry(window)), 20,
                           "the window to cover the 1600 x 1000 screen")
            if geo[:2] != (0, 0):
                fail("the window covers the screen's size but stands at (%d, %d)" % geo[:2])
            MAGENTA_B = bytes((255, 0, 255))
            wait_for(lambda: any(MAGENTA_B in r for r in x.image(window, 1600, 1000)[2][50:300]), 30,
                     "the main menu")
            time.sleep(1.0)
            rows = x.image(window, 1600, 1000)[2]
            x.save_screen(os.path.join(out, "fullscreen_nowm.png"))
        finally:
            status = stop(proc)
            err.close()
    if status != 0:
        fail("status %d:\n%s" % (status, read(os.path.join(out, "farm.err"))))

    def rgb(col, row):
        r = rows[row]
        return r[col * 4 + 2], r[col * 4 + 1], r[col * 4]
    vx, vy, vw, vh = FULL_VIEWPORT
    bad = [(c, r) for c in range(0, 1600, 9) for r in list(range(0, vy, 5)) + list(range(vy + vh, 1000, 5))
           if not near(rgb(c, r), BORDER, 2)]
    if bad:
        fail("the border above and below the picture is not all border colour, e.g. %s is %s" % (bad[0], rgb(*bad[0])))
    for c in range(vx, vx + vw, 4):
        if all(max(rgb(c, r)) < 10 for r in range(vy, vy + vh, 5)):
            fail("column %d of the picture is black: the picture is cut" % c)
    for r in range(vy, vy + vh, 4):
        if all(max(rgb(c, r)) < 10 for c in range(vx, vx + vw, 5)):
            fail("row %d of the picture is black: the picture is cut" % r)
    # The square "more" button, at the top left of the main menu, is drawn whole and square.
    cols = [c for c in range(0, 800) for r in range(vy, vy + 450, 2) if near(rgb(c, r), MAGENTA, 30)]
    rws = [r for r in range(vy, vy + 450) for c in range(0, 800, 2) if near(rgb(c, r), MAGENTA, 30)]
    if not cols or not rws:
        fail("the square button is not in the picture")
    sw, sh = max(cols) - min(cols) + 1, max(rws) - min(rws) + 1
    if abs(sw / sh - 1) > 0.03 or min(rws) <= vy:
        fail("the square button is drawn %d x %d from row %d: the picture is cut or stretched" % (sw, sh, min(rws)))
    print("without a window manager: the window covers the screen, the picture 1600 x 900 at y 50 is whole "
          "(square drawn %d x %d)" % (sw, sh))


def mode_config(farm, out):
    writable = os.path.join(out, "writable")
    make_overrides(writable, sounds=True)
    config = os.path.join(out, "config")
    os.makedirs(os.path.join(config, "farmyard"), exist_ok=True)
    with open(os.path.join(config, "farmyard", "player.conf"), "w") as f:
        f.write("# a quiet game, full screen\nsound = off\nmusic = off\nfullscreen = true\n")
    for tag, args, silent in (("quiet", [], True), ("flags", ["--sound", "on", "--music", "on"], False)):
        raw = os.path.join(out, tag + ".raw")
        if os.path.exists(raw):
            os.remove(raw)
        with Xvfb("1280x1024") as xvfb:
            x = X(xvfb.display)
            proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "disk",
                                               "SDL_DISKAUDIOFILE": raw, "XDG_CONFIG_HOME": config},
                                   ["--seed", "3", "--writable", writable] + args)
            try:
                window = farm_window(x, out, "the window (%s)" % tag)
                wait_for(lambda: (x.geometry(window) or (0, 0, 0, 0))[2:] == (1280, 1024), 20,
                         "fullscreen = true to make the window cover the screen (%s)" % tag)
                time.sleep(3.0)
            finally:
                status = stop(proc)
                err.close()
        log = read(os.path.join(out, "farm.err"))
        if status != 0:
            fail("%s: status %d:\n%s" % (tag, status, log))
        levels = mix_levels(raw)[:5]
        loudest = max(rms for rms, _, _ in levels)
        # Not a sample of music either: the launch starts the track before the first
        # scene reads the switch.
        if silent and loudest > 5:
            fail("sound = off, music = off: the first seconds are not silent (level %.0f)" % loudest)
        if not silent and min(rms for rms, _, _ in levels) < 300:
            fail("--sound on --music on did not win over the config file: a silent half second")
        print("%s: full screen, loudest half second %.0f (%s)" % (tag, loudest, "silent" if silent else "playing"))


def mode_unpacked(farm, out):
    writable = os.path.join(out, "writable")
    shutil.rmtree(writable, ignore_errors=True)
    os.makedirs(writable)
    record = os.path.join(out, "unpacked.farm")
    pack = os.path.normpath(os.path.join(os.path.dirname(farm), "..", "share", "farmyard"))
    with Xvfb() as xvfb:
        x = X(xvfb.display)
        proc, err = start_farm(farm, out, {"DISPLAY": xvfb.display, "SDL_AUDIODRIVER": "dummy"},
                               ["--seed", "2", "--writable", writable, "--record", record])
        try:
            farm_window(x, out, "the unpacked player's window")
            time.sleep(2.0)
            x.save_screen(os.path.join(out, "unpacked_main_menu.png"))
        finally:
            status = stop(proc)
            err.close()
    log = read(os.path.join(out, "farm.err"))
    if status != 0:
        fail("status %d:\n%s" % (status, log))
    if "the asset pack is " + pack not in log:
        fail("the unpacked binary did not take the pack beside it (%s):\n%s" % (pack, log))
    warnings = [l for l in log.splitlines() if "[warning]" in l or "[error]" in l]
    if warnings:
        fail("the unpacked game warned:\n" + "\n".join(warnings))
    scene = replay_recording(farm, record, writable, out, "wait 0.5\n", "unpacked.json", "the unpacked session")
    if scene != "MainScreen":
        fail("the unpacked game started in %s, not the main menu" % scene)
    print("unpacked: %s plays from the pack in %s and starts to the main menu" % (farm, pack))


def check_renderer(out):
    """The player said which renderer drew, and it is the one asked for."""
    log = read(os.path.join(out, "farm.err"))
    drew = [line for line in log.splitlines() if "player: drawing with OpenGL" in line]
    if RENDERER in ("gl", "gl-core") and not drew:
        fail("--renderer gl: the player did not draw with GL:\n" + log)
    if RENDERER == "gl-core" and "Core Profile" not in drew[0]:
        fail("--gl core: the player's context is not a desktop core one: " + drew[0])
    if RENDERER == "software" and drew:
        fail("--renderer software: the player drew with GL")


def main():
    global RENDERER
    if len(sys.argv) not in (4, 5):
        fail(__doc__)
    mode, farm, out = sys.argv[1:4]
    RENDERER = sys.argv[4] if len(sys.argv) == 5 else None
    os.makedirs(out, exist_ok=True)
    {"window": mode_window, "sound": mode_sound, "nosound": mode_nosound, "nodisplay": mode_nodisplay,
     "viewport": mode_viewport, "locked": mode_locked, "question": mode_question, "nowm": mode_nowm,
     "config": mode_config, "unpacked": mode_unpacked}[mode](
        os.path.abspath(farm), os.path.abspath(out))
    if RENDERER and mode != "nodisplay":
        check_renderer(os.path.abspath(out))
    print("PASS " + mode + (" (" + RENDERER + ")" if RENDERER else ""))


if __name__ == "__main__":
    main()
