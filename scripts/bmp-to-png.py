#!/usr/bin/env python3
# Turns a 24-bit picture, such as the main map the player's game test writes
# (build/win32/tests/mainmap.bmp), into a small PNG, indexed when it has at
# most 256 colours: scripts/bmp-to-png.py build/win32/tests/mainmap.bmp docs/mainmap.png
import sys, struct, zlib
src, dst = sys.argv[1], sys.argv[2]
b = open(src,'rb').read()
off = struct.unpack_from('<I', b, 10)[0]
w, h = struct.unpack_from('<ii', b, 18)
row = (w*3+3)&~3
pal = {}
rows = []
rgb = []
for y in range(h):
    sy = h-1-y
    r = b[off+sy*row: off+sy*row+w*3]
    line = bytearray()
    full = bytearray()
    for x in range(w):
        c = (r[3*x+2], r[3*x+1], r[3*x])
        i = pal.setdefault(c, len(pal))
        line.append(i if i < 256 else 0)
        full += bytes(c)
    rows.append(bytes(line))
    rgb.append(bytes(full))
def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d)&0xffffffff)
if len(pal) <= 256:
    plte = b''.join(bytes(c) for c,_ in sorted(pal.items(), key=lambda kv: kv[1]))
    head = chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,8,3,0,0,0))+chunk(b'PLTE',plte)
else:
    rows = rgb
    head = chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,8,2,0,0,0))
raw = b''.join(b'\0'+r for r in rows)
png = b'\x89PNG\r\n\x1a\n'+head+chunk(b'IDAT',zlib.compress(raw,9))+chunk(b'IEND',b'')
open(dst,'wb').write(png)
