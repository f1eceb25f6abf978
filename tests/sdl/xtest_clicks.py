#!/usr/bin/env python3
# Clicks the left mouse button and presses keys on the X display through the XTest extension,
# like a player. Steps of four words, each after waiting WAIT seconds:
#   X Y HOLD WAIT        press at (X, Y), release HOLD seconds later
#   key NAME HOLD WAIT   the key with that X key-symbol name (e.g. Escape)
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("xtest_clicks: cannot open the display")
d = ctypes.c_void_p(display)
args = sys.argv[1:]
for i in range(0, len(args) - 3, 4):
    hold, wait = float(args[i + 2]), float(args[i + 3])
    time.sleep(wait)
    if args[i] == "key":
        x11.XStringToKeysym.restype = ctypes.c_ulong
        code = x11.XKeysymToKeycode(d, ctypes.c_ulong(x11.XStringToKeysym(args[i + 1].encode())))
        xtst.XTestFakeKeyEvent(d, code, 1, 0)
        x11.XFlush(d)
        time.sleep(hold)
        xtst.XTestFakeKeyEvent(d, code, 0, 0)
        x11.XFlush(d)
        continue
    x, y = int(args[i]), int(args[i + 1])
    xtst.XTestFakeMotionEvent(d, -1, x, y, 0)
    x11.XFlush(d)
    time.sleep(0.05)
    xtst.XTestFakeButtonEvent(d, 1, 1, 0)
    x11.XFlush(d)
    time.sleep(hold)
    xtst.XTestFakeButtonEvent(d, 1, 0, 0)
    x11.XFlush(d)
x11.XCloseDisplay(d)
