#!/usr/bin/python3
"""Reads each DXF file given with ezdxf and audits it: prints one JSON object per file
with the errors and the fixes the audit reports (a clean file has neither) and their
messages."""
import json
import sys

import ezdxf


def audit(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # a file ezdxf cannot load counts as one error
        return {"path": path, "errors": 1, "fixes": 0, "messages": ["load: " + str(e)]}
    auditor = doc.audit()
    messages = [f"error {e.code}: {e.message}" for e in auditor.errors]
    messages += [f"fix {f.code}: {f.message}" for f in auditor.fixes]
    return {"path": path, "errors": len(auditor.errors), "fixes": len(auditor.fixes), "messages": messages}


def main():
    json.dump([audit(p) for p in sys.argv[1:]], sys.stdout)


if __name__ == "__main__":
    main()
