#!/usr/bin/python3
"""Reads a DXF file the drawing program wrote with ezdxf and prints a JSON report:
the audit's errors, whether every handle is unique and below $HANDSEED, and the
entities of model space and of every block with the values the tests compare."""
import json
import sys

import ezdxf
from ezdxf import recover


def entity_values(e):
    d = {"type": e.dxftype(), "layer": e.dxf.get("layer", ""), "linetype": e.dxf.get("linetype", "BYLAYER"),
         "color": e.dxf.get("color", 256)}
    t = e.dxftype()
    if t == "LINE":
        d["start"] = list(e.dxf.start)[:2]
        d["end"] = list(e.dxf.end)[:2]
    elif t in ("CIRCLE", "ARC"):
        d["center"] = list(e.dxf.center)[:2]
        d["radius"] = e.dxf.radius
    elif t == "ELLIPSE":
        d["center"] = list(e.dxf.center)[:2]
        d["major"] = list(e.dxf.major_axis)[:2]
        d["ratio"] = e.dxf.ratio
    elif t == "LWPOLYLINE":
        d["points"] = [list(p[:2]) for p in e.get_points()]
        d["closed"] = e.closed
    elif t == "POLYLINE":
        d["points"] = [list(v.dxf.location)[:2] for v in e.vertices]
        d["closed"] = e.is_closed
    elif t == "TEXT":
        d["text"] = e.dxf.text
        d["plain"] = e.plain_text()
        d["insert"] = list(e.dxf.insert)[:2]
        d["height"] = e.dxf.height
        d["generation"] = e.dxf.get("text_generation_flag", 0)
        d["halign"] = e.dxf.get("halign", 0)
        d["valign"] = e.dxf.get("valign", 0)
        d["align"] = list(e.dxf.align_point)[:2] if e.dxf.hasattr("align_point") else None
    elif t == "MTEXT":
        d["text"] = e.text
        d["plain"] = e.plain_text()
        d["insert"] = list(e.dxf.insert)[:2]
        d["attachment"] = e.dxf.get("attachment_point", 1)
        d["width"] = e.dxf.get("width", 0)
        d["rect_width"] = e.dxf.get("rect_width", 0)
        d["rect_height"] = e.dxf.get("rect_height", 0)
        d["spacing"] = e.dxf.get("line_spacing_factor", 1)
    elif t == "INSERT":
        d["name"] = e.dxf.name
        d["insert"] = list(e.dxf.insert)[:2]
        d["cols"] = e.dxf.get("column_count", 1)
        d["rows"] = e.dxf.get("row_count", 1)
    elif t == "SOLID":
        d["points"] = [list(e.dxf.get(f"vtx{i}"))[:2] for i in range(4)]
    return d


def main():
    path = sys.argv[1]
    doc, auditor = recover.readfile(path)
    recover_errors = len(auditor.errors)
    audit = doc.audit()
    # ezdxf loads R13 and R14 as R2000 and renumbers its seed: both come from the file.
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    stripped = [line.strip() for line in lines]
    version = stripped[stripped.index(b"$ACADVER") + 2].decode()
    seed = int(stripped[stripped.index(b"$HANDSEED") + 2], 16) if b"$HANDSEED" in stripped else 0
    handles = []
    for i in range(0, len(lines) - 1, 2):
        if (lines[i].strip() == b"5" or lines[i].strip() == b"105") and lines[i + 1].strip() \
                and lines[i - 1].strip() != b"$HANDSEED":
            handles.append(int(lines[i + 1].strip(), 16))
    report = {
        "version": version,
        "recover_errors": recover_errors,
        "audit_errors": len(audit.errors),
        "audit_messages": [str(e.message) for e in audit.errors],
        "handles_unique": len(handles) == len(set(handles)),
        "handles_below_seed": seed == 0 or all(h < seed for h in handles),
        "layers": sorted(l.dxf.name for l in doc.layers),
        "entities": [entity_values(e) for e in doc.modelspace()],
        "blocks": {b.name: [entity_values(e) for e in b] for b in doc.blocks
                   if not b.name.upper().startswith("*")},
    }
    json.dump(report, sys.stdout)


if __name__ == "__main__":
    main()
