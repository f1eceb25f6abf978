#!/usr/bin/env python3
# Plays a scripted desktop session through the XTest extension in lockstep with the game: the
# game, started with --lockstep SOCKET, waits after every frame until this player lets it go
# on. So each step waits an exact number of frames and its input reaches the game at the start
# of the frame after that, however slowly a loaded machine runs either side.
# Usage: record_drive.py SOCKET STEPS
#   Listens at SOCKET (the game connects to it), then plays STEPS: a file of lines
#   "WAIT click X Y" or "WAIT key NAME" (an X key-symbol name), WAIT being game seconds after
#   the previous step's input, or a last step "WAIT hide": the game's window is unmapped (the
#   game is told it is hidden, as when the player leaves it) and the player goes without
#   waiting for another frame. Lines starting with # are ignored. At the end the socket closes
#   and the game runs on by itself.
import ctypes
import os
import socket
import sys
import time

socket_path, steps_file = sys.argv[1], sys.argv[2]
FRAMES_PER_SECOND = 60
HOLD_FRAMES = 2  # a click or a key press lasts two frames, like a quick tap
deadline = time.monotonic() + 600

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("record_drive: cannot open the display")
d = ctypes.c_void_p(display)

if os.path.exists(socket_path):
    os.unlink(socket_path)
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(socket_path)
listener.listen(1)
listener.settimeout(120)
try:
    game, _ = listener.accept()
except socket.timeout:
    sys.exit("record_drive: the game never connected")
game.settimeout(120)  # one frame, however loaded the machine
frame = 0


def frame_ended():
    global frame
    try:
        got = game.recv(1)
    except socket.timeout:
        sys.exit(f"record_drive: frame {frame + 1} did not end within two minutes")
    if not got:
        sys.exit(f"record_drive: the game ended after frame {frame}")
    frame += 1
    if time.monotonic() > deadline:
        sys.exit(f"record_drive: still playing at frame {frame} after ten minutes")


def run(frames):
    # The game waits at the end of a frame: let it play `frames` more and wait at the last one.
    for _ in range(frames):
        game.sendall(b"g")
        frame_ended()


def delivered():
    # The X server has handled every request so far (the fake input among them): the events
    # are on their way to the game, which reads them when it goes on.
    x11.XSync(d, 0)
    time.sleep(0.002)


def click(x, y):
    xtst.XTestFakeMotionEvent(d, -1, x, y, 0)
    xtst.XTestFakeButtonEvent(d, 1, 1, 0)
    delivered()
    run(HOLD_FRAMES)
    xtst.XTestFakeButtonEvent(d, 1, 0, 0)
    delivered()


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_char_p), ("res_class", ctypes.c_char_p)]


def hide():
    # Unmaps the game's top-level window: SDL reports it hidden at the next frame's events.
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XClassHint)]
    x11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    x11.XQueryTree(d, x11.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent),
                   ctypes.byref(children), ctypes.byref(count))
    hidden = 0
    for i in range(count.value):
        hint = XClassHint()
        if x11.XGetClassHint(d, children[i], ctypes.byref(hint)) and hint.res_name == b"quenvar":
            x11.XUnmapWindow(d, children[i])
            hidden += 1
    if not hidden:
        sys.exit("record_drive: no quenvar window to hide")
    delivered()
    game.sendall(b"g")  # the hidden game steps no frame more: no end of frame to wait for


def key(name):
    code = x11.XKeysymToKeycode(d, ctypes.c_ulong(x11.XStringToKeysym(name.encode())))
    xtst.XTestFakeKeyEvent(d, code, 1, 0)
    delivered()
    run(HOLD_FRAMES)
    xtst.XTestFakeKeyEvent(d, code, 0, 0)
    delivered()


steps = [line.split() for line in open(steps_file) if line.strip() and not line.startswith("#")]
frame_ended()  # the game's first frame
for step in steps:
    # The wait counts from the press; the press's own hold frames are part of it.
    run(max(0, round(float(step[0]) * FRAMES_PER_SECOND) - HOLD_FRAMES))
    if step[1] == "click":
        click(int(step[2]), int(step[3]))
    elif step[1] == "key":
        key(step[2])
    elif step[1] == "hide":
        hide()
        break
    else:
        sys.exit(f"record_drive: unknown step {' '.join(step)}")
game.close()
listener.close()
os.unlink(socket_path)
x11.XCloseDisplay(d)
