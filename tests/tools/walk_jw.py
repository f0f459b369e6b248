#!/usr/bin/python3
"""An independent walker of JWW and JWC files, written from the published layouts of
the two formats alone: every header field, class tag, count and record is read with
struct, and the file must end exactly where the layout does.

    /usr/bin/python3 walk_jw.py FILE...

Prints one JSON object per file: {"ok": true, ...} with what it found, or
{"ok": false, "error": ...}.
"""

import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise ValueError("file ends inside a field at %d" % self.pos)
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def unpack(self, fmt):
        return struct.unpack("<" + fmt, self.take(struct.calcsize("<" + fmt)))

    def u8(self):
        return self.unpack("B")[0]

    def u16(self):
        return self.unpack("H")[0]

    def u32(self):
        return self.unpack("I")[0]

    def i32(self):
        return self.unpack("i")[0]

    def f64(self, n=1):
        v = self.unpack("%dd" % n)
        return v[0] if n == 1 else list(v)

    def cstring(self):
        n = self.u8()
        if n == 0xFF:
            n = self.u16()
            if n >= 0xFFFE:
                raise ValueError("string length marker %#x" % n)
        return self.take(n).decode("cp932", "replace")

    def count(self):
        n = self.u16()
        return self.u32() if n == 0xFFFF else n


# --- JWW -------------------------------------------------------------------------


def jww_header(r, version):
    h = {"version": version, "memo": r.cstring(), "paper": r.u32(), "write_group": r.u32()}
    groups = []
    for _ in range(16):
        state, write_layer = r.u32(), r.u32()
        scale = r.f64()
        protect = r.u32()
        layers = [r.unpack("II") for _ in range(16)]
        groups.append({"state": state, "scale": scale, "layers": [s for s, _ in layers]})
    h["groups"] = groups
    h["settings_words"] = list(r.unpack("21I"))
    r.f64(3), r.u32()                       # print settings
    r.u32(), r.f64(5)                       # grid
    h["layer_names"] = [r.cstring() for _ in range(256)]
    h["group_names"] = [r.cstring() for _ in range(16)]
    r.f64(2), r.u32(), r.f64()              # shadow
    if version >= 300:
        r.f64(2)                            # sky
    r.u32()                                 # 2.5D unit
    r.f64(6)                                # view
    jumps = []
    for _ in range(4 if version == 230 else 8):
        jumps.append(r.f64(3))
        if version != 230:
            r.u32()
    h["zoom_jumps"] = len(jumps)
    if version >= 300:
        for _ in range(2):
            r.f64(3), r.u32()
    r.f64(11)                               # multi-line spacings
    h["screen_pens"] = [r.unpack("II") for _ in range(10)]
    for _ in range(10):
        r.unpack("II"), r.f64()
    r.unpack("32I"), r.unpack("25I"), r.unpack("16I")
    h["switches"] = list(r.unpack("16i"))
    h["last_sizes"] = r.f64(9)
    r.unpack("2I")
    if version >= 420:
        r.unpack("%dI" % (257 * 2))
        h["sxf_pens"] = []
        for _ in range(257):
            name = r.cstring()
            colour, width = r.unpack("II")
            r.f64()
            h["sxf_pens"].append([name, colour])
        r.unpack("%dI" % (33 * 4))
        h["sxf_line_types"] = []
        for _ in range(33):
            name = r.cstring()
            n = r.u32()
            r.f64(10)
            h["sxf_line_types"].append([name, n])
    for _ in range(10):
        r.f64(3), r.u32()                   # text styles
    r.f64(3), r.unpack("2I"), r.f64(2), r.u32(), r.f64(6)
    return h


def jww_cdata(r, version):
    group, style, colour = r.unpack("iBH")
    width = r.u16() if version not in (230, 300) else 0
    layer, layer_group, flags = r.unpack("HHH")
    return {"group": group, "style": style, "colour": colour, "width": width, "layer": layer,
            "layer_group": layer_group, "flags": flags}


def jww_object(r, version, classes, state, counts):
    tag = r.u16()
    if tag == 0xFFFF:
        schema = r.u16()
        if schema != 300:
            raise ValueError("schema %d" % schema)
        name = r.take(r.u16()).decode("ascii")
        classes[state["map"]] = name
        state["map"] += 1
    elif tag == 0x7FFF:
        name = classes[r.u32() & 0x7FFFFFFF]
    elif tag & 0x8000:
        name = classes[tag & 0x7FFF]
    else:
        raise ValueError("tag %#x is no object" % tag)
    state["map"] += 1
    counts[name] = counts.get(name, 0) + 1
    a = jww_cdata(r, version)
    o = {"class": name, "tag": tag}
    if name == "CDataSen":
        o["p"] = r.f64(4)
    elif name == "CDataEnko":
        o["p"] = r.f64(7)
        o["full"] = r.u32()
    elif name == "CDataTen":
        o["p"] = r.f64(2)
        r.u32()
        if version >= 300 and a["style"] == 100:
            o["code"] = r.i32()
            r.f64(2)
    elif name == "CDataMoji":
        o["p"] = r.f64(4)
        r.u32(), r.f64(4)
        o["font"], o["text"] = r.cstring(), r.cstring()
    elif name == "CDataSolid":
        o["p"] = r.f64(8)
        if a["colour"] == 10:
            o["colour"] = r.u32()
    elif name == "CDataBlock":
        o["p"] = r.f64(5)
        o["number"] = r.u32()
    elif name == "CDataList":
        o["number"], _, _ = r.unpack("III")
        o["name"] = r.cstring()
        o["contents"] = [jww_object(r, version, classes, state, counts) for _ in range(r.count())]
    else:
        raise ValueError("class %s" % name)
    o["attr"] = a
    return o


def walk_jww(data):
    r = Reader(data)
    if r.take(8) != b"JwwData.":
        raise ValueError("signature")
    version = r.u32()
    if version not in (230, 300, 351, 420, 600, 700):
        raise ValueError("version %d" % version)
    head = jww_header(r, version)
    classes, state, counts = {}, {"map": 1}, {}
    objects = [jww_object(r, version, classes, state, counts) for _ in range(r.count())]
    definitions = []
    for _ in range(r.u16()):
        d = jww_object(r, version, classes, state, counts)
        if d["class"] != "CDataList":
            raise ValueError("definition of class %s" % d["class"])
        definitions.append(d)
    pictures = []
    if version >= 700:
        for _ in range(r.u32()):
            name = r.cstring()
            size = r.u32()
            body = r.take(size)
            if name.lower().endswith(".gz") and body[:2] != b"\x1f\x8b":
                raise ValueError("picture %s is no gzip member" % name)
            pictures.append([name, size])
    if r.pos != len(data):
        raise ValueError("%d bytes after the end" % (len(data) - r.pos))
    return {"ok": True, "format": "jww", "version": version, "header": head,
            "classes": [o["class"] for o in objects], "objects": objects,
            "definitions": [[d["name"], [c["class"] for c in d["contents"]]] for d in definitions],
            "counts": counts, "pictures": pictures}


# --- JWC -------------------------------------------------------------------------


def walk_jwc(data):
    r = Reader(data)
    head = r.take(800)
    if head[:20] != b"jw_cad(c)data.......":
        raise ValueError("signature")
    floats = head[22:23] == b"f"
    # Each 200-byte line ends in a line feed; a comma area's text in a zero byte.
    for end in (199, 399, 599, 799):
        if head[end] != 10:
            raise ValueError("no line feed at %d" % end)
    fields = head[200:399].split(b"\0")[0].decode("ascii").rstrip(" ").split(",")
    counts = [int(f) for f in fields[:4]]
    second = head[600:799].split(b"\0")[0].decode("ascii").rstrip(" ").split(",")
    r.take(404 * 2 + 101 + 22)
    styles = [list(r.unpack("11h")) for _ in range(3)]
    scales = list(r.unpack("16f" if floats else "16h"))
    r.take(16)
    states1 = r.take(256)
    r.take(16)
    states2 = r.take(256)
    r.take(16)
    lines = [r.unpack("4fBBBBBB") for _ in range(counts[0])]
    arcs = [r.unpack("3fHIIIBBBBH") for _ in range(counts[1])]
    texts = [r.unpack("4fIBBBB") for _ in range(counts[2])]
    area_start = r.pos
    strings = []
    segment = int(second[0].split(":")[0], 16)
    for t in texts:
        # A far address: the text area's segment, the offset inside it.
        if t[4] >> 16 != segment or r.pos - area_start != t[4] & 0xFFFF:
            raise ValueError("text address %08x at %d" % (t[4], r.pos - area_start))
        end = data.index(b"\0", r.pos)
        strings.append(r.take(end - r.pos).decode("cp932", "replace"))
        r.take(1)
    area_bytes = r.pos - area_start
    if segment == 0 or second[0] != "%04x:0000" % segment or second[1] != "%04x:%04x" % (segment, area_bytes & 0xFFFF):
        raise ValueError("second comma area %s" % second[:2])
    points = [r.unpack("2fBBH") for _ in range(counts[3])]
    names = [r.take(8).split(b"\0")[0].decode("cp932", "replace") for _ in range(256)]
    r.take(256)
    if r.pos != len(data):
        raise ValueError("%d bytes after the end" % (len(data) - r.pos))
    return {"ok": True, "format": "jwc", "counts": counts, "scale": float(fields[9]),
            "size_code": int(fields[11]), "resolution": int(fields[30]), "group_scales": scales,
            "styles": styles, "texts": strings, "layer_names": names,
            "runs": [l[8] for l in lines], "first_states": list(states1[:16]),
            "second_states": list(states2[:16])}


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            data = f.read()
        try:
            out = walk_jwc(data) if data[:6] == b"jw_cad" else walk_jww(data)
        except (ValueError, KeyError, struct.error, UnicodeDecodeError) as e:
            out = {"ok": False, "error": str(e)}
        out["file"] = path
        print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    main()
