#!/usr/bin/env python3
"""Times a click to its visible answer on an X display.

Presses and releases a mouse button through the XTEST extension (the real
input path xdotool uses), stamps the moment the server has the release, then
reads a region of the screen back as fast as it can and stamps the first grab
in which a share of the region's pixels (--share, a half unless told) differs
from the picture before the click: the answer (a window opening or closing
over the region), not what else moves there (the map's own animations).

  clicktime.py click X Y REGION [--right] [--settle MS] [--timeout MS] [--share S]
      prints: <ms from the release to the first changed grab> <grab ms>
  clicktime.py wait-still REGION [--still MS] [--timeout MS]
      waits until REGION stays (all but a twentieth of it) the same for --still ms
  clicktime.py grab-cost REGION
      the mean time of one grab of REGION, in ms
  clicktime.py move X Y
      moves the mouse there
  clicktime.py pixel X Y
      the colour at X,Y as rrggbb
  clicktime.py wait-pixel X Y RRGGBB [--timeout MS]
      waits until the screen shows that colour (within 8 a channel) at X,Y
REGION is x,y,w,h in screen pixels. Timing is as fine as one grab: the answer
came at most one grab's time before the figure printed.
"""
import ctypes
import ctypes.util
import os
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
    ]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]

ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2

dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("clicktime: cannot open the display %s" % os.environ.get("DISPLAY", ""))
root = x11.XDefaultRootWindow(dpy)


def grab(region):
    x, y, w, h = region
    img = x11.XGetImage(dpy, root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not img:
        sys.exit("clicktime: cannot read the screen at %s" % (region,))
    size = img.contents.bytes_per_line * img.contents.height
    data = ctypes.string_at(img.contents.data, size)
    x11.XFree(img.contents.data)
    x11.XFree(img)
    return data


def now_ms():
    return time.perf_counter() * 1000.0


def parse_region(text):
    parts = [int(v) for v in text.split(",")]
    if len(parts) != 4 or parts[2] <= 0 or parts[3] <= 0:
        sys.exit("clicktime: a region is x,y,w,h: %s" % text)
    return parts


def option(args, name, default):
    if name in args:
        i = args.index(name)
        value = args[i + 1]
        del args[i:i + 2]
        return value
    return default


def pixel(x, y):
    b = grab((x, y, 1, 1))
    return b[2], b[1], b[0]


def near(c, want):
    return all(abs(a - b) <= 8 for a, b in zip(c, want))


def changed_share(a, b):
    if a == b:
        return 0.0
    diff = (int.from_bytes(a, "little") ^ int.from_bytes(b, "little")).to_bytes(len(a), "little")
    words = memoryview(diff).cast("I")
    return 1.0 - words.tolist().count(0) / len(words)


def grab_cost(region, count=20):
    start = now_ms()
    for _ in range(count):
        grab(region)
    return (now_ms() - start) / count


def wait_still(region, still_ms, timeout_ms):
    end = now_ms() + timeout_ms
    last = grab(region)
    since = now_ms()
    while now_ms() < end:
        time.sleep(0.01)
        pic = grab(region)
        # The map's own small animations do not count as movement.
        if changed_share(pic, last) > 0.05:
            last, since = pic, now_ms()
        elif now_ms() - since >= still_ms:
            return True
    return False


def click(x, y, region, button, settle_ms, timeout_ms, share):
    xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
    x11.XSync(dpy, 0)
    # What the hand's arrival changes (a highlight, a label under the mouse)
    # is no answer to the click: wait for it to settle first.
    wait_still(region, settle_ms, max(timeout_ms, 3 * settle_ms))
    before = grab(region)
    start = now_ms()
    for _ in range(5):
        changed_share(grab(region), before)
    cost = (now_ms() - start) / 5
    xtst.XTestFakeButtonEvent(dpy, button, 1, 0)
    xtst.XTestFakeButtonEvent(dpy, button, 0, 0)
    x11.XSync(dpy, 0)
    start = now_ms()
    grabs = 0
    while True:
        pic = grab(region)
        grabs += 1
        t = now_ms() - start
        if changed_share(pic, before) >= share:
            return t, cost, grabs
        if t > timeout_ms:
            return None, cost, grabs


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    cmd = args.pop(0)
    if cmd == "grab-cost":
        print("%.2f" % grab_cost(parse_region(args[0])))
    elif cmd == "move":
        xtst.XTestFakeMotionEvent(dpy, -1, int(args[0]), int(args[1]), 0)
        x11.XSync(dpy, 0)
    elif cmd == "pixel":
        print("%02x%02x%02x" % pixel(int(args[0]), int(args[1])))
    elif cmd == "wait-pixel":
        timeout = float(option(args, "--timeout", "30000"))
        x, y = int(args[0]), int(args[1])
        want = tuple(int(args[2][i:i + 2], 16) for i in (0, 2, 4))
        end = now_ms() + timeout
        while not near(pixel(x, y), want):
            if now_ms() > end:
                print("%02x%02x%02x" % pixel(x, y))
                sys.exit(1)
            time.sleep(0.05)
    elif cmd == "wait-still":
        still = float(option(args, "--still", "300"))
        timeout = float(option(args, "--timeout", "10000"))
        sys.exit(0 if wait_still(parse_region(args[0]), still, timeout) else 1)
    elif cmd == "click":
        right = "--right" in args
        if right:
            args.remove("--right")
        settle = float(option(args, "--settle", "300"))
        share = float(option(args, "--share", "0.5"))
        timeout = float(option(args, "--timeout", "10000"))
        x, y = int(args[0]), int(args[1])
        t, cost, grabs = click(x, y, parse_region(args[2]), 3 if right else 1, settle, timeout, share)
        if t is None:
            print("none %.2f %d" % (cost, grabs))
            sys.exit(1)
        print("%.1f %.2f %d" % (t, cost, grabs))
    else:
        sys.exit(__doc__)


main()
