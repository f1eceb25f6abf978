#!/usr/bin/env python3
# Clicks the left mouse button on the X display through the XTest extension, like a player:
# xtest_clicks.py X Y HOLD_SECONDS WAIT_BEFORE_SECONDS [X Y HOLD WAIT ...]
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
    x, y, hold, wait = int(args[i]), int(args[i + 1]), float(args[i + 2]), float(args[i + 3])
    time.sleep(wait)
    xtst.XTestFakeMotionEvent(d, -1, x, y, 0)
    x11.XFlush(d)
    time.sleep(0.05)
    xtst.XTestFakeButtonEvent(d, 1, 1, 0)
    x11.XFlush(d)
    time.sleep(hold)
    xtst.XTestFakeButtonEvent(d, 1, 0, 0)
    x11.XFlush(d)
x11.XCloseDisplay(d)
