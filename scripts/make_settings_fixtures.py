#!/usr/bin/python3
"""Writes the small settings-file fixtures of tests/data/settings/.

    /usr/bin/python3 scripts/make_settings_fixtures.py

Each file is named for what it proves; the results are committed.
"""

import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "settings")


def counted(text):
    raw = text.encode("cp932") if isinstance(text, str) else text
    return struct.pack("<i", len(raw) + 1) + raw + b"\0"


def item(tag, value=None):
    out = struct.pack("<H", tag)
    if tag <= 1:
        return out + struct.pack("<H", value)
    if 2 <= tag <= 9:
        return out + counted(value)
    if 10 <= tag <= 59:
        return out + struct.pack("<d", value)
    if 100 <= tag <= 149:
        return out + struct.pack("<i", value)
    if 150 <= tag <= 199:
        return out + struct.pack("<B", value)
    if 200 <= tag <= 249:
        return out + struct.pack("<B", 1 if value else 0)
    raise ValueError(tag)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def ini(sections):
    lines = []
    for name, keys in sections:
        lines.append("[%s]" % name)
        lines += ["%s=%s" % kv for kv in keys]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def main():
    os.makedirs(OUT, exist_ok=True)

    # LPat.Ini claiming 200 patterns with three sections present, one of them far out:
    # the reader must take the three and stop.
    write("LPatDataCountBeyondSections.Ini", ini([
        ("Global", [("DataCount", 200)]),
        ("Pat-1", [("No", 2), ("DataName", "a"), ("p1", 5000), ("p2", 1000)]),
        ("Pat-3", [("No", 3), ("DataName", "b"), ("DXFName", "DOTX")]),
        ("Pat-1000000", [("No", 8), ("DataName", "ユーザ線"), ("DXFName", "USER"), ("Stroke", 1200)]),
    ]))

    # ScaleList.inb claiming 25 entries and holding them: only 20 fit the table.
    body = struct.pack("<i", 25)
    for i in range(1, 26):
        body += counted(str(i * 10)) + counted("1")
    write("ScaleListMoreThanTwenty.inb", bytes([6]) + b"2.0.00" + b"\0" * 4 + body)

    # Kivad.inb with entries outside its tables: attribute and dimension sets 31 and
    # 300 (the tables hold 0..30), and names for pen and style 0 (names exist for 1..255).
    # The valid items around them must still be read.
    b = struct.pack("<i", 101)
    b += item(0, 1) + item(150, 0) + item(2, "ペン0") + item(150, 7) + item(10, 0.5) + item(0, 98)
    b += item(0, 3) + item(150, 0) + item(3, "文字種0") + item(150, 2) + item(11, 4.5) + item(0, 99)
    b += item(0, 4) + item(1, 31) + item(150, 1) + item(100, 77) + item(2, "set31") + item(0, 98)
    b += item(0, 5) + item(1, 300) + item(150, 255) + item(151, 66) + item(5, "set300") + item(0, 98)
    b += item(0, 4) + item(1, 30) + item(150, 255) + item(100, 9) + item(2, "set30") + item(0, 98)
    write("KivadInbIndexOutsideTables.inb", b)

    # Kivad.inb whose layer section ends inside an item.
    b = struct.pack("<i", 101)
    b += item(0, 1) + item(150, 3) + item(10, 0.25) + item(0, 98)
    b += item(0, 2) + item(150, 4) + item(200, True) + struct.pack("<H", 10) + b"\x00\x00"
    write("KivadInbCutShort.inb", b)

    # A .logs list written by something else.
    write("ForeignHeader.logs", counted("Other_ENV") + b"d" + struct.pack("<i", 1) + counted("\\tmp\\x\\"))


if __name__ == "__main__":
    main()
