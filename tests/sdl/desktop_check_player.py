#!/usr/bin/env python3
# The desktop check's player, through the XTest extension: closes the cross-promotion screen,
# spins with a click on the spin button, spins again with Space, and leaves with Escape once the
# frame capture is written.
#
# Each step waits for the game to show that the step before it took effect, never for a fixed
# time: the game writes its settings at the end of every frame, the slot machine sets its daily
# bonus clock ("bonustime") when it opens on a first run, and a spin counts itself ("games")
# as it starts. A press that did not take (the screen not up yet, the reels still turning) is
# made again after a pause. So a loaded machine makes the check slower, not different.
# Usage: desktop_check_player.py DATA_DIR CAPTURE_FILE
import ctypes
import os
import sys
import time

data_dir, capture = sys.argv[1], sys.argv[2]
store = os.path.join(data_dir, "settings.store")

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("desktop_check_player: cannot open the display")
d = ctypes.c_void_p(display)
started = time.monotonic()


def say(text):
    print(f"{time.monotonic() - started:6.1f} s  {text}", flush=True)


def saved(key):
    # The store is replaced whole (written aside, then renamed): every read sees one version.
    try:
        with open(store, encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 3 and parts[0] == key:
                    return parts[2]
    except FileNotFoundError:
        pass
    return None


def click(x, y):
    xtst.XTestFakeMotionEvent(d, -1, x, y, 0)
    x11.XFlush(d)
    time.sleep(0.05)
    xtst.XTestFakeButtonEvent(d, 1, 1, 0)
    x11.XFlush(d)
    time.sleep(0.1)
    xtst.XTestFakeButtonEvent(d, 1, 0, 0)
    x11.XFlush(d)


def key(name):
    code = x11.XKeysymToKeycode(d, ctypes.c_ulong(x11.XStringToKeysym(name.encode())))
    xtst.XTestFakeKeyEvent(d, code, 1, 0)
    x11.XFlush(d)
    time.sleep(0.1)
    xtst.XTestFakeKeyEvent(d, code, 0, 0)
    x11.XFlush(d)


def until(what, done, press, again_after, limit=60):
    # Presses, then presses again every `again_after` seconds while `done()` is not yet true.
    give_up = time.monotonic() + limit
    presses = 0
    while True:
        press()
        presses += 1
        next_press = time.monotonic() + again_after
        while time.monotonic() < next_press:
            if done():
                say(f"{what} (after {presses} press{'es' if presses > 1 else ''})")
                return
            if time.monotonic() > give_up:
                sys.exit(f"desktop_check_player: {what}: not seen within {limit} s ({presses} presses)")
            time.sleep(0.05)


def number(key):
    try:
        return float(saved(key) or 0)
    except ValueError:
        return 0


until("the slot machine is up", lambda: number("bonustime") > 0, lambda: click(45, 45), 10)
until("a click on the spin button spun", lambda: number("games") == 1, lambda: click(1243, 732), 5)
until("Space spun", lambda: number("games") == 2, lambda: key("space"), 3)
until("the frame is captured", lambda: os.path.exists(capture), lambda: None, 60)
key("Escape")
say("Escape pressed")
x11.XCloseDisplay(d)
