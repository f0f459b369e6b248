#!/usr/bin/python3
"""Prints the extents ezdxf finds for the model space of each DXF file given, as JSON:
a list of [min x, min y, max x, max y] (null for a file without entities)."""
import json
import sys

import ezdxf
from ezdxf import bbox


def extents(path):
    doc = ezdxf.readfile(path)
    box = bbox.extents(doc.modelspace(), fast=True)
    if not box.has_data:
        return None
    return [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y]


if __name__ == "__main__":
    json.dump([extents(p) for p in sys.argv[1:]], sys.stdout)
