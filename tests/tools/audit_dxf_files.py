#!/usr/bin/python3
"""Reads each DXF file given with ezdxf and audits it: prints one JSON object per file
with the errors and the fixes the audit reports (a clean file has neither) and their
messages.

ezdxf (0.18) gives every POLYLINE and INSERT a SEQEND of its own while it loads, before
it links the file's SEQEND; in an R12 file the ones made for POLYLINEs inside BLOCKs
keep no owner, and the audit then deletes them as SEQENDs "with invalid owner handle
#None" (a file ezdxf itself writes in R12 gets the same fix). Such a SEQEND carries a
handle the file does not hold, so those fixes are left out of the count; the file's own
structure is checked here instead: every SEQEND ends the VERTEX run of a POLYLINE or the
ATTRIB run of an INSERT with 66 = 1, and every such run ends with one."""
import json
import re
import sys

import ezdxf


def structure(path):
    """The handles the file's entities hold, and the messages of SEQEND runs that do not
    pair up."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").replace("\r", "").split("\n")
    entities = []  # [type, handle, attributes follow]
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1]
        if code == "0":
            entities.append([value, None, False])
        elif entities and code == "5":
            entities[-1][1] = value.strip().upper()
        elif entities and code == "66":
            entities[-1][2] = value.strip() == "1"
    handles = {e[1] for e in entities if e[1]}
    problems = []
    run = None  # the entity type a SEQEND must close, or None
    for kind, handle, follows in entities:
        if run is not None and kind == run:
            continue
        if kind == "SEQEND":
            if run is None:
                problems.append(f"structure: SEQEND #{handle} ends no POLYLINE or INSERT run")
            run = None
            continue
        if run is not None:
            problems.append(f"structure: {kind} #{handle} before the SEQEND of a run")
        elif kind in ("VERTEX", "ATTRIB"):
            problems.append(f"structure: {kind} #{handle} outside a POLYLINE or INSERT run")
        run = "VERTEX" if kind == "POLYLINE" else "ATTRIB" if kind == "INSERT" and follows else None
    if run is not None:
        problems.append("structure: the file ends inside a POLYLINE or INSERT run")
    return handles, problems


def made_by_ezdxf(fix, handles):
    m = re.match(r"Deleted SEQEND\(#([0-9A-Fa-f]+)\) entity with invalid owner handle #None", fix.message)
    return m is not None and m.group(1).upper() not in handles


def audit(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # a file ezdxf cannot load counts as one error
        return {"path": path, "errors": 1, "fixes": 0, "messages": ["load: " + str(e)]}
    handles, problems = structure(path)
    auditor = doc.audit()
    fixes = [f for f in auditor.fixes if not made_by_ezdxf(f, handles)]
    messages = [f"error {e.code}: {e.message}" for e in auditor.errors] + problems
    messages += [f"fix {f.code}: {f.message}" for f in fixes]
    return {"path": path, "errors": len(auditor.errors) + len(problems), "fixes": len(fixes), "messages": messages}


def main():
    json.dump([audit(p) for p in sys.argv[1:]], sys.stdout)


if __name__ == "__main__":
    main()
