#!/usr/bin/python3
"""Writes a layout exchange file "Kivad.$$$" as the companion layout program does,
with nothing but struct, from the public layout: one 349-byte area record, the
element count, 257-byte element records, then the string pool stream.

  write_layout_exchange.py OUT sample     the layout the tests check
  write_layout_exchange.py OUT lines N    N line records (for the benchmark)
"""
import struct
import sys

REC = 257


def area(name, num, den):
    raw = name.encode("cp932")
    b = struct.pack("<i", 7) + bytes([len(raw)]) + raw.ljust(255, b"\0")
    b += struct.pack("<HHi", 0, 0, den)
    # Scale, Left, Bottom, Width, Height, AreaZ, OrgX, OrgY, AreaX3, AreaY3
    b += struct.pack("<10d", num, 0.0, 0.0, 200.0, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0)
    b += b"\1"
    assert len(b) == 349
    return b


def record(kind, handle, group, geometry):
    r = bytearray(REC)
    struct.pack_into("<I", r, 0, handle)
    struct.pack_into("<i", r, 71 + 1 + 4 + 8 + 1, group)  # ParentNo, LinkNo, Dist, GroupL, Group
    r[137] = kind
    r[138:138 + len(geometry)] = geometry
    return bytes(r)


def line(handle, group, x1, y1, x2, y2):
    return record(1, handle, group, struct.pack("<6d", x1, y1, 0.0, x2, y2, 0.0))


def text(handle, group, x, y, width, font_id, text_id):
    g = struct.pack("<6d", x, y, 0.0, x + 10, y, 0.0)
    g += struct.pack("<Bdd", 0, 0.0, 0.0) + bytes([0, 0, 1])
    g += struct.pack("<5d", 2.5, width, 0.0, 0.0, 0.0) + bytes([0, 0, 0])
    g += struct.pack("<ii", font_id, text_id)
    assert len(g) == 119
    return record(4, handle, group, g)


def insert(handle, block):
    return record(10, handle, 0, struct.pack("<I", block))


def pool(entries):
    body = b"".join(str(i).encode() + b"\x08" + t.encode("cp932") + b"\r\n" for i, t in entries)
    return struct.pack("<i", len(body)) + body


def main():
    out, mode = sys.argv[1], sys.argv[2]
    if mode == "sample":
        recs = [line(5, 3, 0.0, 0.0, 1000.0, 500.0), line(6, 0, 100.0, 100.0, 200.0, 100.0),
                text(7, 0, 200.0, 300.0, 600.0, 2, 1), insert(8, 77)]
        tail = pool([(1, "配置文字"), (2, "ＭＳ ゴシック")])
        name = "K1,図面,配置図"
        num, den = 1.0, 100
    else:
        n = int(sys.argv[3])
        recs = [line(i + 1, 0, float(i), 0.0, float(i), 10.0) for i in range(n)]
        tail = pool([])
        name = ",,bench"
        num, den = 1.0, 1
    with open(out, "wb") as f:
        f.write(area(name, num, den) + struct.pack("<i", len(recs)) + b"".join(recs) + tail)


main()
