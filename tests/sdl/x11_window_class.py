#!/usr/bin/env python3
# Prints the WM_CLASS (instance and class names) of every top-level window on the X display
# that has one, one "instance class" pair a line, waiting up to SECONDS for one whose instance
# name is WANTED (default: any).
import ctypes
import sys
import time


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_char_p), ("res_class", ctypes.c_char_p)]


x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XClassHint)]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("x11_window_class: cannot open the display")
deadline = time.time() + float(sys.argv[1] if len(sys.argv) > 1 else 10)
while True:
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    found = []
    if x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                      ctypes.byref(children), ctypes.byref(count)):
        for i in range(count.value):
            hint = XClassHint()
            if x11.XGetClassHint(display, children[i], ctypes.byref(hint)) and hint.res_name:
                found.append((hint.res_name.decode(), hint.res_class.decode()))
    wanted = sys.argv[2] if len(sys.argv) > 2 else None
    if (found and (wanted is None or any(n == wanted for n, _ in found))) or time.time() > deadline:
        break
    time.sleep(0.2)
for name, cls in found:
    print(name, cls)
