#!/usr/bin/env python3
"""Fails on an include that runs against the order of the libraries and of the rooms
inside app/: every quoted include of a project header must name a folder the including
file's folder may use. Prints each offending file and line; exits 1 when there is one.

Usage: check_include_order.py SOURCE_ROOT
       check_include_order.py --self-test   (checks the checker on a small made-up tree)
"""
import os
import re
import sys

LIBRARIES = ["platform", "foundation", "graphics", "model", "files", "components"]


def below(name):
    """The libraries up to and including name, in their order."""
    return LIBRARIES[: LIBRARIES.index(name) + 1]


APP_BASE = below("components") + ["exchange", "codepage"]
# What each folder may include, by the longest folder prefix of the including file.
ALLOWED = {
    "platform": below("platform"),
    "foundation": below("foundation"),
    "graphics": below("graphics"),
    "model": below("model"),
    "files": below("files"),
    "components": below("components"),
    "codepage": ["platform", "codepage"],
    "exchange": below("files") + ["exchange", "codepage"],
    "sxfconv": below("files") + ["sxfconv", "codepage"],
    "settings": below("components") + ["settings", "settings/common"],
    "settings/common": below("components") + ["settings/common"],
    "colors": below("components") + ["colors", "settings/common"],
    "install": below("components") + ["install"],
    "app/window": APP_BASE + ["app/window"],
    "app/panels": APP_BASE + ["app/window", "app/panels"],
    "app/dialogs": APP_BASE + ["app/window", "app/dialogs"],
    "app/commands": APP_BASE + ["app/window", "app/panels", "app/dialogs", "app/commands"],
    "app/main": APP_BASE + ["app/window", "app/panels", "app/dialogs", "app/commands", "app/main"],
    "app": APP_BASE + ["app/window", "app/panels", "app/dialogs", "app/commands", "app/main"],
}
# The folders whose headers count as the project's own; an include naming another first
# component (a system or Qt header in quotes) is not checked.
PROJECT_FOLDERS = set(LIBRARIES) | {"exchange", "codepage", "sxfconv", "settings", "colors", "install", "app"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def room_of(path):
    """The longest key of ALLOWED that is a folder prefix of path (relative, with /)."""
    best = None
    for key in ALLOWED:
        if path.startswith(key + "/") and (best is None or len(key) > len(best)):
            best = key
    return best


def target_room(header):
    """The folder an included header belongs to, at the granularity of ALLOWED's lists."""
    parts = header.split("/")
    if parts[0] == "settings" and len(parts) > 2 and parts[1] == "common":
        return "settings/common"
    if parts[0] == "app":
        return "app/" + parts[1] if len(parts) > 2 else "app"
    return parts[0]


def violations(root):
    found = []
    for top in sorted(ALLOWED):
        if "/" in top:
            continue
        base = os.path.join(root, top)
        for folder, _, names in os.walk(base):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".hpp", ".inc")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                room = room_of(rel)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        header = m.group(1)
                        if header.split("/")[0] not in PROJECT_FOLDERS:
                            continue
                        target = target_room(header)
                        if target == "app" and room.startswith("app"):
                            ok = room == "app"
                        else:
                            ok = target in ALLOWED[room]
                        if not ok:
                            found.append(f"{rel}:{number}: {room} may not include {header}")
    return found


def self_test():
    """A made-up tree with one include of each kind the rules must refuse or accept."""
    import tempfile

    cases = {
        # (file, included header): refused?
        ("model/a.cpp", "files/kvd.h"): True,
        ("platform/a.cpp", "foundation/b.h"): True,
        ("exchange/dxf/a.cpp", "components/c.h"): True,
        ("app/window/a.cpp", "app/main/cad_main.h"): True,
        ("app/window/a.cpp", "app/commands/cad_sub.h"): True,
        ("app/panels/a.cpp", "app/commands/cad_sub.h"): True,
        ("app/panels/a.cpp", "app/dialogs/d.h"): True,
        ("app/commands/line/a.cpp", "app/main/cad_main.h"): True,
        ("settings/a.cpp", "app/window/cad_mdi.h"): True,
        ("colors/col/a.cpp", "settings/std/env_std.h"): True,
        ("settings/common/a.cpp", "settings/std/env_std.h"): True,
        ("colors/col/a.cpp", "settings/common/named_set_lists.h"): False,
        ("settings/std/a.cpp", "settings/common/form_builders.h"): False,
        ("model/a.cpp", "graphics/g.h"): False,
        ("exchange/jww/a.cpp", "files/kvd.h"): False,
        ("app/commands/a.cpp", "app/panels/p.h"): False,
        ("app/main/a.cpp", "app/commands/c.h"): False,
        ("app/kivado_main.cpp", "app/main/cad_main.h"): False,
        ("components/a.cpp", "QtCore/qglobal.h"): False,
    }
    failures = []
    for (source, header), refused in cases.items():
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, source)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(f'#include <vector>\n\n#include "{header}"\n')
            found = violations(root)
            if bool(found) != refused or (found and not found[0].startswith(source + ":3:")):
                failures.append(f"{source} including {header}: expected {'refused' if refused else 'accepted'}, got {found}")
    for f in failures:
        print(f)
    print(f"{len(cases) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    found = violations(root)
    for v in found:
        print(v)
    print(f"{len(found)} include(s) against the order")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
