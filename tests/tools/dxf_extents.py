#!/usr/bin/python3
"""Prints the extents ezdxf finds for the model space of each DXF file given, as JSON:
a list of [min x, min y, max x, max y] (null for a file without entities).

  dxf_extents.py [--types LINE,ARC,...] FILE...   only entities of those types count
  dxf_extents.py --texts FILE...   for each file, every TEXT of the model space and every
      ATTRIB of its inserts as [text, horizontal and vertical alignment, min x, min y,
      max x, max y]
  dxf_extents.py --mtexts FILE...   for each file, every MTEXT of the model space as
      [plain text without blanks at the ends of its lines, measured (true when the file
      gives its width and height), min x, min y, max x, max y]"""
import json
import sys

import ezdxf
from ezdxf import bbox


def extents(path, types):
    doc = ezdxf.readfile(path)
    entities = [e for e in doc.modelspace() if types is None or e.dxftype() in types]
    box = bbox.extents(entities, fast=True)
    if not box.has_data:
        return None
    return [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y]


def texts(path):
    doc = ezdxf.readfile(path)
    found = []
    for e in doc.modelspace():
        for t in [e] if e.dxftype() == "TEXT" else e.attribs if e.dxftype() == "INSERT" else []:
            box = bbox.extents([t], fast=True)
            if box.has_data:
                found.append([t.dxf.text, t.dxf.get("halign", 0), t.dxf.get("valign", 0),
                              box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y])
    return found


def measured(mtext):
    columns = mtext.columns
    if columns is not None:
        return columns.total_width > 0 and columns.total_height > 0
    return mtext.dxf.hasattr("rect_width") and mtext.dxf.hasattr("rect_height")


def mtexts(path):
    doc = ezdxf.readfile(path)
    found = []
    for e in doc.modelspace().query("MTEXT"):
        box = bbox.extents([e], fast=True)
        if box.has_data:
            # Blanks at the ends of lines say nothing of the box and need not survive.
            text = "\n".join(line.strip() for line in e.plain_text(split=True)).strip()
            found.append([text, measured(e),
                          box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y])
    return found


if __name__ == "__main__":
    args = sys.argv[1:]
    if args and args[0] in ("--texts", "--mtexts"):
        json.dump([(texts if args[0] == "--texts" else mtexts)(p) for p in args[1:]], sys.stdout)
        sys.exit(0)
    types = None
    if args and args[0] == "--types":
        types = set(args[1].split(","))
        args = args[2:]
    json.dump([extents(p, types) for p in args], sys.stdout)
