#!/usr/bin/env python3
# Plays a scripted desktop session through the XTest extension, timed in the game's own time:
# the game records itself (its recording is flushed frame by frame), and the frames it has
# written so far tell how far the game is, however fast the machine runs it.
# Usage: record_drive.py RECORDING STEPS
#   STEPS: a file of lines "WAIT click X Y" or "WAIT key NAME" (an X key-symbol name), WAIT
#   being game seconds after the previous step. Lines starting with # are ignored.
import ctypes
import sys
import time

recording, steps_file = sys.argv[1], sys.argv[2]
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("record_drive: cannot open the display")
d = ctypes.c_void_p(display)


# The frames counted so far, where the count stopped in the file, and an unfinished last line.
counted = {"frames": 0, "offset": 0, "rest": b""}


def frames_written():
    # Reads only what the game wrote since the last look: read whole every few milliseconds, the
    # growing recording cost about a tenth of a core by the session's end, taken from the game
    # this waits for.
    try:
        with open(recording, "rb") as f:
            f.seek(counted["offset"])
            added = f.read()
            counted["offset"] = f.tell()
    except FileNotFoundError:
        return counted["frames"]
    lines = (counted["rest"] + added).split(b"\n")
    counted["rest"] = lines.pop()
    for line in lines:
        if line.startswith(b"advance "):
            counted["frames"] += round(float(line.split()[1]) * 60)
    return counted["frames"]


def wait_game(seconds, since, deadline):
    target = since + round(seconds * 60)
    while True:
        now = frames_written()
        if now >= target:
            return now
        if time.monotonic() > deadline:
            sys.exit(f"record_drive: the game stopped at frame {now}, waiting for {target}")
        time.sleep(0.005)


def click(x, y):
    xtst.XTestFakeMotionEvent(d, -1, x, y, 0)
    x11.XFlush(d)
    time.sleep(0.02)
    xtst.XTestFakeButtonEvent(d, 1, 1, 0)
    x11.XFlush(d)
    time.sleep(0.03)
    xtst.XTestFakeButtonEvent(d, 1, 0, 0)
    x11.XFlush(d)


def key(name):
    code = x11.XKeysymToKeycode(d, ctypes.c_ulong(x11.XStringToKeysym(name.encode())))
    xtst.XTestFakeKeyEvent(d, code, 1, 0)
    x11.XFlush(d)
    time.sleep(0.03)
    xtst.XTestFakeKeyEvent(d, code, 0, 0)
    x11.XFlush(d)


lines = [l.split() for l in open(steps_file) if l.strip() and not l.startswith("#")]
deadline = time.monotonic() + 600
at = frames_written()
for step in lines:
    at = wait_game(float(step[0]), at, deadline)
    if step[1] == "click":
        click(int(step[2]), int(step[3]))
    elif step[1] == "key":
        key(step[2])
    else:
        sys.exit(f"record_drive: unknown step {' '.join(step)}")
x11.XCloseDisplay(d)
