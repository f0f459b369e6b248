#!/usr/bin/python3
"""DXF files written by ezdxf for the DXF reader's tests, fuzz corpus and benchmark.

Usage:
  make_dxf_fixtures.py tables OUT.dxf VERSION   layers and line types the tests check
  make_dxf_fixtures.py corpus FOLDER           seeds for the header and tables fuzz targets
  make_dxf_fixtures.py bench OUT.dxf [N]       the 100,000-entity benchmark drawing (or
                                               N entities in the same proportions)
  make_dxf_fixtures.py binary TEXT.dxf BIN.dxf VERSION
                                               one drawing as a text and as a binary file

Everything random is drawn from one seeded generator, so each run writes the same
entities. VERSION is a DXF release name: R12 (Japanese names as \\U+ escapes), R2000
(Shift-JIS) or R2018 (UTF-8).
"""
import os
import random
import re
import sys

import ezdxf

SEED = 20240607


def new_drawing(version):
    """R2000 to R2004 write Shift-JIS bytes, R2007 and later UTF-8; R12 keeps ezdxf's
    default code page, so Japanese names reach the file as \\U+ escapes."""
    doc = ezdxf.new(version, setup=False)
    if version in ("R2000", "R2004"):
        doc.encoding = "cp932"
    return doc


def add_tables(doc):
    """The table entries the tests look for."""
    # ezdxf writes the header extents from the model space's on saving.
    doc.modelspace().dxf.extmin = (0, 0, 0)
    doc.modelspace().dxf.extmax = (29700, 21000, 0)
    doc.header["$LTSCALE"] = 2.5
    doc.linetypes.add("DASHED", pattern=[0.75, 0.5, -0.25], description="Dashed __ __")
    doc.linetypes.add("DOTTED", pattern=[0.5, 0.25, 0.0, -0.25], description="Dotted . .")
    doc.layers.add("WALL", color=1, linetype="DASHED", lineweight=25)
    door = doc.layers.add("DOOR", color=3)
    door.rgb = (255, 128, 0)
    door.off()
    door.lock()
    doc.layers.add("\u58c1", color=5)  # a Japanese name: "wall"
    return doc


def write_tables(path, version):
    doc = add_tables(new_drawing(version))
    msp = doc.modelspace()
    msp.add_line((0, 0), (29700, 21000), dxfattribs={"layer": "WALL"})
    doc.saveas(path)


def cut_before_blocks(path):
    """The header and tables passes stop at the BLOCKS section; seeds keep what they read."""
    with open(path, "rb") as f:
        data = f.read()
    blocks = re.search(rb"[ ]*0\r?\nSECTION\r?\n[ ]*2\r?\nBLOCKS\r?\n", data)
    if blocks:
        data = data[: blocks.start()] + b"  0\nEOF\n"
    with open(path, "wb") as f:
        f.write(data)


def write_corpus(folder):
    os.makedirs(folder, exist_ok=True)
    for version in ("R12", "R2000", "R2018"):
        path = os.path.join(folder, "tables_%s.dxf" % version.lower())
        write_tables(path, version)
        cut_before_blocks(path)


def write_bench(path, total=100000):
    rnd = random.Random(SEED)
    doc = new_drawing("R2000")
    for i in range(8):
        doc.layers.add("L%d" % i, color=i + 1)
    msp = doc.modelspace()

    def point():
        return (rnd.uniform(0, 100000), rnd.uniform(0, 70000))

    def attribs():
        return {"layer": "L%d" % rnd.randrange(8), "color": rnd.randrange(1, 256)}

    tenth = total // 10
    for _ in range(6 * tenth):
        msp.add_line(point(), point(), dxfattribs=attribs())
    for _ in range(2 * tenth):
        msp.add_circle(point(), rnd.uniform(1, 5000), dxfattribs=attribs())
    for _ in range(tenth):
        msp.add_arc(point(), rnd.uniform(1, 5000), rnd.uniform(0, 360), rnd.uniform(0, 360), dxfattribs=attribs())
    for _ in range(tenth):
        pts = [point() + (0, 0, rnd.choice((0, 0, 0.5))) for _ in range(5)]
        msp.add_lwpolyline(pts, format="xyseb", dxfattribs=attribs())
    doc.saveas(path)


def write_binary_pair(text_path, binary_path, version):
    """The same drawing (the tables above, a block and an entity of each common kind,
    Japanese texts, extended data with a binary chunk) saved as text and as binary DXF."""
    doc = add_tables(new_drawing(version))
    msp = doc.modelspace()
    doc.appids.add("KIVADO_TEST")
    block = doc.blocks.new("DOOR_BLOCK")
    block.add_line((0, 0), (900, 0))
    block.add_arc((0, 0), 900, 0, 90)
    line = msp.add_line((0, 0), (29700, 21000), dxfattribs={"layer": "WALL", "color": 7})
    line.set_xdata("KIVADO_TEST", [(1000, "note"), (1040, 1.25), (1070, -3), (1071, 70000), (1004, b"\x01\xab\xff")])
    msp.add_line((1.0 / 3, -2.5e-7), (1e12, 123456.789), dxfattribs={"layer": "DOOR"})
    msp.add_circle((5000, 4000), 1234.5678, dxfattribs={"layer": "\u58c1"})
    msp.add_arc((8000, 6000), 750, 30, 300)
    msp.add_text("\u58c1\u306e\u9ad8\u3055 2400", dxfattribs={"height": 350, "rotation": 15, "insert": (100, 200)})
    corners = [(0, 0, 0, 0, 0.5), (1000, 0, 0, 0, -1), (1000, 1000, 0, 0, 0), (0, 1000, 0, 0, 0)]
    if version == "R12":
        msp.add_polyline2d([c[:2] for c in corners], close=True)
    else:
        msp.add_lwpolyline(corners, format="xyseb", close=True)
        msp.add_mtext("\u4e00\u884c\u76ee\\P\u4e8c\u884c\u76ee", dxfattribs={"char_height": 250, "insert": (300, 400)})
    msp.add_blockref("DOOR_BLOCK", (12000, 3000), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2})
    doc.saveas(text_path)
    doc.saveas(binary_path, fmt="bin")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    mode, target = sys.argv[1], sys.argv[2]
    if mode == "tables":
        write_tables(target, sys.argv[3] if len(sys.argv) > 3 else "R2000")
    elif mode == "corpus":
        write_corpus(target)
    elif mode == "bench":
        write_bench(target, int(sys.argv[3]) if len(sys.argv) > 3 else 100000)
    elif mode == "binary":
        write_binary_pair(target, sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
