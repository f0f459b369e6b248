#!/usr/bin/python3
"""Small DXF files of every entity kind the entity pass reads, written by ezdxf, and
what ezdxf itself computes from them (expected.json), for the entity pass's tests.

Usage: make_dxf_entity_fixtures.py FOLDER      (the tests read tests/data/dxf/)

expected.json maps each file to ezdxf's own values, in world coordinates: lines as
[x1, y1, x2, y2]; arcs as [cx, cy, r, sx, sy, ex, ey] with their end points (the bulges
through ezdxf.math.bulge_to_arc); circles as [cx, cy, r]; elliptic
curves as [cx, cy, major, ratio, sx, sy, ex, ey] with ezdxf's start and end points;
the curves and lines of Insert.virtual_entities(), nested inserts exploded in turn;
texts as [text, x, y, height].
"""
import json
import math
import os
import struct
import sys
import zlib

import ezdxf
from ezdxf.math import bulge_to_arc

JAPANESE = "\u58c1\u306e\u9ad8\u3055"  # "height of the wall"


def png_2x1(path):
    """A PNG of 2 x 1 pixels, written by hand (no imaging library needed)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"\x00" + b"\xff\x00\x00" + b"\x00\x00\xff"
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def r(v):
    return round(float(v), 9)


def arc_of(e):
    """An arc in world coordinates: its centre, radius and end points (a mirrored insert
    leaves its arcs in a plane seen from below)."""
    ocs = e.ocs()
    c, s, t = ocs.to_wcs(e.dxf.center), e.start_point, e.end_point
    if e.dxf.extrusion.z < 0:  # clockwise in the world: the end point comes first
        s, t = t, s
    return [r(c.x), r(c.y), r(e.dxf.radius), r(s.x), r(s.y), r(t.x), r(t.y)]


def ellipse_of(e):
    """An ellipse seen from below runs clockwise from its start to its end point: in the
    counter-clockwise form its end point comes first."""
    major = e.dxf.major_axis
    s, t = e.start_point, e.end_point
    if e.dxf.extrusion.z < 0:
        s, t = t, s
    return [r(e.dxf.center.x), r(e.dxf.center.y), r(major.magnitude), r(e.dxf.ratio), r(s.x), r(s.y), r(t.x), r(t.y)]


def bulge_arcs(points):
    """The arcs of an LWPOLYLINE's bulged segments, closing segment included."""
    arcs = []
    n = len(points)
    for i in range(n):
        x, y, b = points[i]
        if b == 0:
            continue
        nx, ny, _ = points[(i + 1) % n]
        c, sa, ea, rad = bulge_to_arc((x, y), (nx, ny), b)
        arcs.append([r(c.x), r(c.y), r(rad), r(c.x + rad * math.cos(sa)), r(c.y + rad * math.sin(sa)),
                     r(c.x + rad * math.cos(ea)), r(c.y + rad * math.sin(ea))])
    return arcs


def collect(entities, out):
    """Lines, arcs and elliptic curves of entities, inserts exploded by ezdxf."""
    for e in entities:
        kind = e.dxftype()
        if kind == "INSERT" and e.mcount > 1:
            for cell in e.multi_insert():
                collect(cell.virtual_entities(), out)
        elif kind == "INSERT":
            collect(e.virtual_entities(), out)
        elif kind == "LINE":
            out["lines"].append([r(e.dxf.start.x), r(e.dxf.start.y), r(e.dxf.end.x), r(e.dxf.end.y)])
        elif kind == "ARC":
            out["arcs"].append(arc_of(e))
        elif kind == "CIRCLE":
            c = e.ocs().to_wcs(e.dxf.center)
            out["circles"].append([r(c.x), r(c.y), r(e.dxf.radius)])
        elif kind == "ELLIPSE":
            out["ellipses"].append(ellipse_of(e))


def geometry(folder, expected):
    doc = ezdxf.new("R2000", setup=False)
    msp = doc.modelspace()
    msp.add_point((1, 2))
    msp.add_line((0, 0), (100, 50))
    msp.add_circle((10, 10), 5)
    msp.add_arc((20, 20), 8, 350, 10)
    msp.add_ellipse((50, 50), major_axis=(20, 10), ratio=0.5, start_param=0.3, end_param=2.5)
    msp.add_ellipse((80, 50), major_axis=(0, 15), ratio=0.4, start_param=0.5, end_param=3.0,
                    dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_open_spline([(0, 0), (10, 20), (20, 0), (30, 20), (40, 0), (50, 20), (60, 0)])
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 10), (0, 10)], close=True)
    bulged = [(0, 100, 0), (20, 100, 0.5), (40, 120, 0), (40, 140, -1)]
    msp.add_lwpolyline(bulged, format="xyb", close=True)
    msp.add_polyline2d([(100, 0), (110, 0), (110, 10), (100, 10), (100, 0)], close=True)
    msp.add_solid([(0, 200), (10, 200), (0, 210)])
    msp.add_hatch().paths.add_polyline_path([(0, 0), (1, 0), (1, 1)])
    msp.add_leader([(0, 0), (5, 5), (10, 5)])
    doc.saveas(os.path.join(folder, "geometry_r2000.dxf"))
    out = {"lines": [], "arcs": [], "circles": [], "ellipses": []}
    collect(msp, out)
    out["arcs"] += bulge_arcs(bulged)
    expected["geometry_r2000.dxf"] = out


def geometry_r12(folder, expected):
    doc = ezdxf.new("R12", setup=False)
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 5))
    msp.add_arc((5, 5), 3, 350, 10)
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10), (0, 10)], close=True)
    msp.add_solid([(0, 0), (10, 0), (0, 10), (10, 10)])
    msp.add_trace([(0, 20), (10, 20), (0, 22), (10, 22)])
    doc.saveas(os.path.join(folder, "geometry_r12.dxf"))
    out = {"lines": [], "arcs": [], "circles": [], "ellipses": []}
    collect(msp, out)
    expected["geometry_r12.dxf"] = out


def texts(folder, expected):
    from ezdxf.enums import TextEntityAlignment as A
    doc = ezdxf.new("R2000", setup=True)
    msp = doc.modelspace()
    out = []
    x = 0
    for align in A:
        t = msp.add_text(align.name, height=2.5, dxfattribs={"style": "Standard"})
        t.set_placement((x, 10), (x + 30, 10) if align in (A.ALIGNED, A.FIT) else None, align=align)
        x += 40
        point = t.dxf.insert if t.get_align_enum() in (A.LEFT, A.ALIGNED, A.FIT) else t.dxf.align_point
        out.append([align.name, r(point.x), r(point.y), 2.5, int(t.dxf.halign), int(t.dxf.valign)])
    m = msp.add_mtext("MTEXT\\Pline", dxfattribs={"char_height": 3, "insert": (0, 50), "attachment_point": 5,
                                                  "text_direction": (1, 1, 0)})
    blk = doc.blocks.new("TAG")
    blk.add_attdef("NAME", (0, 0), dxfattribs={"height": 2})
    ins = msp.add_blockref("TAG", (100, 100))
    ins.add_auto_attribs({"NAME": "VALUE"})
    doc.saveas(os.path.join(folder, "texts_r2000.dxf"))
    expected["texts_r2000.dxf"] = {"texts": out, "mtext": [r(m.dxf.insert.x), r(m.dxf.insert.y), 3.0]}


def japanese(folder, expected):
    for name, version, encoding in (("japanese_r12_ansi932.dxf", "R12", "cp932"),
                                    ("japanese_r2000_ansi1252.dxf", "R2000", None),
                                    ("japanese_r2007_utf8.dxf", "R2007", None)):
        doc = ezdxf.new(version, setup=False)
        if encoding:
            doc.encoding = encoding
        doc.layers.add("\u58c1")
        doc.modelspace().add_text(JAPANESE, height=3, dxfattribs={"layer": "\u58c1", "insert": (1, 2)})
        doc.saveas(os.path.join(folder, name))
        expected[name] = {"text": JAPANESE}


def blocks(folder, expected):
    doc = ezdxf.new("R2000", setup=False)
    inner = doc.blocks.new("INNER", base_point=(5, 5))
    inner.add_line((5, 5), (6, 5))
    inner.add_arc((5, 5), 2, 0, 90)
    inner.add_circle((8, 5), 1)
    outer = doc.blocks.new("OUTER", base_point=(0, 0))
    outer.add_blockref("INNER", (10, 0), dxfattribs={"xscale": 2, "yscale": 1, "rotation": 30})
    outer.add_line((0, 0), (0, 3))
    msp = doc.modelspace()
    msp.add_blockref("INNER", (100, 0), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 90})
    msp.add_blockref("INNER", (0, 100), dxfattribs={"xscale": -1, "yscale": 1})
    # Equal outer scales: an insert inside an unequally scaled and turned one would be
    # sheared, which ezdxf's virtual inserts cannot hold.
    msp.add_blockref("OUTER", (200, 0), dxfattribs={"rotation": 45, "xscale": 1.5, "yscale": 1.5})
    minsert = msp.add_blockref("INNER", (300, 0), dxfattribs={"rotation": 90})
    minsert.dxf.column_count, minsert.dxf.row_count = 3, 2
    minsert.dxf.column_spacing, minsert.dxf.row_spacing = 10, 5
    empty = doc.blocks.new("EMPTY")
    msp.add_blockref("EMPTY", (0, 0))
    png_2x1(os.path.join(folder, "pixels.png"))
    image_def = doc.add_image_def(filename="pixels.png", size_in_pixel=(2, 1))
    msp.add_image(image_def, insert=(0, -50), size_in_units=(20, 10))
    msp.add_image(image_def, insert=(30, -50), size_in_units=(4, 2), rotation=30)
    doc.saveas(os.path.join(folder, "blocks_r2000.dxf"))
    out = {"lines": [], "arcs": [], "circles": [], "ellipses": []}
    collect(msp, out)
    del empty
    expected["blocks_r2000.dxf"] = out


def dimensions(folder, expected):
    doc = ezdxf.new("R2000", setup=True)
    msp = doc.modelspace()
    msp.add_linear_dim(base=(0, 20), p1=(0, 0), p2=(100, 0)).render()
    msp.add_radius_dim(center=(200, 0), radius=30, angle=45).render()
    msp.add_diameter_dim(center=(300, 0), radius=20, angle=30).render()
    msp.add_angular_dim_2l(base=(400, 50), line1=((400, 0), (450, 0)), line2=((400, 0), (430, 40))).render()
    doc.saveas(os.path.join(folder, "dimensions_r2000.dxf"))
    out = {"lines": [], "arcs": [], "circles": [], "ellipses": [], "blocks": []}
    for dim in msp.query("DIMENSION"):
        block = doc.blocks.get(dim.dxf.geometry)
        collect([e for e in block if e.dxftype() != "POINT"], out)
        out["blocks"].append(dim.dxf.geometry)
    expected["dimensions_r2000.dxf"] = out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    expected = {}
    for make in (geometry, geometry_r12, texts, japanese, blocks, dimensions):
        make(folder, expected)
    with open(os.path.join(folder, "expected.json"), "w") as f:
        json.dump(expected, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
