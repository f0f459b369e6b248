#!/usr/bin/python3
"""Writes a DXF file with ezdxf for the open tests: two layers of its own (WALL, AXIS), a
line type of its own (KVDASH) and geometry 29700 wide, with the header extents saying so.

  make_layered_dxf.py FILE"""
import sys

import ezdxf

doc = ezdxf.new("R2000")
doc.linetypes.add("KVDASH", pattern=[15.0, 10.0, -5.0], description="Kivado test dash")
doc.layers.add("WALL", color=1)
doc.layers.add("AXIS", color=3, linetype="KVDASH")
msp = doc.modelspace()
msp.add_line((0, 0), (29700, 0), dxfattribs={"layer": "WALL"})
msp.add_line((0, 0), (0, 21000), dxfattribs={"layer": "WALL"})
msp.add_line((0, 10500), (29700, 10500), dxfattribs={"layer": "AXIS", "linetype": "KVDASH"})
msp.add_circle((14850, 10500), 3000, dxfattribs={"layer": "WALL"})
msp.add_text("PLAN", dxfattribs={"layer": "WALL", "height": 500, "insert": (1000, 1000)})
doc.saveas(sys.argv[1])
# ezdxf writes "no extents" (+-1e20) into the header; the file says what it holds.
with open(sys.argv[1], encoding="cp1252") as f:
    text = f.read()
text = text.replace("$EXTMIN\n 10\n1e+20\n 20\n1e+20\n 30\n1e+20", "$EXTMIN\n 10\n0.0\n 20\n0.0\n 30\n0.0")
text = text.replace("$EXTMAX\n 10\n-1e+20\n 20\n-1e+20\n 30\n-1e+20", "$EXTMAX\n 10\n29700.0\n 20\n21000.0\n 30\n0.0")
with open(sys.argv[1], "w", encoding="cp1252") as f:
    f.write(text)
