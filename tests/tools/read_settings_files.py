#!/usr/bin/python3
"""Reads the settings files on its own, from their published layout, for the tests.

    read_settings_files.py inb FILE    the tagged binary file (Kivad.inb, a set file)
    read_settings_files.py ini FILE    an ini file in Shift-JIS (decoded with iconv)

Prints JSON on standard output and exits non-zero on anything it cannot read.

inb: {"format": N, "items": [{"item": I, "set": S or null, "end": E,
      "entries": [[[tag, value], ...], ...]}]}; an entry starts at the tag that selects
      it (150, 350 for line patterns, 1 for papers).
ini: [[section, [[key, value], ...]], ...] in file order.
"""

import configparser
import json
import struct
import subprocess
import sys

ENTRY_TAG = {1: 150, 2: 150, 3: 150, 4: 150, 5: 150, 6: 350, 7: 1}


def counted(b, pos):
    (n,) = struct.unpack_from("<i", b, pos)
    if not 1 <= n <= 256:
        raise ValueError("counted text of length %d at %d" % (n, pos))
    raw = b[pos + 4:pos + 4 + n]
    if len(raw) != n or raw[-1] != 0:
        raise ValueError("counted text without its zero byte at %d" % pos)
    return raw[:-1].decode("cp932"), pos + 4 + n


def tagged(b, pos):
    (tag,) = struct.unpack_from("<H", b, pos)
    pos += 2
    if tag <= 1 or 350 <= tag <= 399:
        (v,) = struct.unpack_from("<H", b, pos)
        return tag, v, pos + 2
    if 2 <= tag <= 9 or 60 <= tag <= 99:
        v, pos = counted(b, pos)
        return tag, v, pos
    if 10 <= tag <= 59 or 500 <= tag <= 549:
        (v,) = struct.unpack_from("<d", b, pos)
        return tag, v, pos + 8
    if 100 <= tag <= 149:
        (v,) = struct.unpack_from("<i", b, pos)
        return tag, v, pos + 4
    if 150 <= tag <= 199:
        return tag, b[pos], pos + 1
    if 200 <= tag <= 249:
        if b[pos] not in (0, 1):
            raise ValueError("boolean byte %d at %d" % (b[pos], pos))
        return tag, bool(b[pos]), pos + 1
    raise ValueError("tag %d at %d" % (tag, pos - 2))


def read_inb(path):
    with open(path, "rb") as f:
        b = f.read()
    (fmt,) = struct.unpack_from("<i", b, 0)
    pos = 4
    items = []
    item = None
    while pos < len(b):
        tag, value, pos = tagged(b, pos)
        if tag == 0:
            if item is None:
                item = {"item": value, "set": None, "end": None, "entries": []}
            else:
                item["end"] = value
                items.append(item)
                item = None
            continue
        if item is None:
            raise ValueError("value of tag %d outside an item" % tag)
        if tag == ENTRY_TAG.get(item["item"]):
            item["entries"].append([])
        elif not item["entries"]:
            if tag == 1:
                item["set"] = value
                continue
            raise ValueError("tag %d before the first entry" % tag)
        item["entries"][-1].append([tag, value])
    if item is not None:
        raise ValueError("item %d not closed" % item["item"])
    return {"format": fmt, "items": items}


def read_ini(path):
    text = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8", path], check=True,
                          capture_output=True).stdout.decode("utf-8")
    parser = configparser.ConfigParser(delimiters=("=",), comment_prefixes=(";",),
                                       interpolation=None, strict=True)
    parser.optionxform = str  # keys keep their case
    parser.read_string(text)
    return [[s, [[k, v] for k, v in parser.items(s)]] for s in parser.sections()]


def main():
    kind, path = sys.argv[1], sys.argv[2]
    result = read_inb(path) if kind == "inb" else read_ini(path)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
