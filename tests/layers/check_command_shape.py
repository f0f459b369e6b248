#!/usr/bin/env python3
"""Checks the shape of the command host and its command families in app/commands/.

- A family (a folder of app/commands/ other than the host's own work/ and preview/)
  includes no other family's header: what two families share belongs to the host.
  The host's folders include no family's header at all: the host reaches a family
  through the command family's interface or the values the family hands it.
- A command's steps are named (an enum per family): no step is set to, or compared
  with, a bare number.
- A command starts through the host's common start (StartCommand, StartDrawingCommand),
  which alone hides and shows the command panels: no family does that itself.
- The host's header keeps only the shared state and the command table.

The files listed as not yet reshaped are the families still to be moved into their own
folders; each list only shrinks.
"""
import os
import re
import sys

HOST_FOLDERS = {"work", "preview"}

# The host header's length may only go down, to the goal of 250 lines.
CAD_SUB_MAX_LINES = 198

# Files whose steps are still compared with numbers.
STEPS_NOT_YET_NAMED = set()

# Files that still include a family's header they may not.
INCLUDES_NOT_YET_MOVED = set()

# Files of a family that still copy the common start (the command panels hidden and shown).
START_NOT_YET_COMMON = set()

OWN_START = re.compile(r"\b(?:HideCommandPanels\(\)|ShowCommandPanels\()")

INCLUDE = re.compile(r'^\s*#\s*include\s+"app/commands/([a-z_0-9]+)/[^"]+"', re.M)
STEP_WORD = r"(?:\b\w*Step\b(?<!AngleStep)(?<!SnapStep))"
RAW_STEP = re.compile(
    r"(?:" + STEP_WORD + r"\s*(?:==|!=|<=|>=|<|>|=(?!=))\s*\d)"
    r"|(?:\b\d+\s*(?:==|!=|<=|>=|<|>)\s*(?:[A-Za-z_]\w*(?:\.|->))*" + STEP_WORD + r")"
)


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def family_of(rel):
    parts = rel.split("/")
    if len(parts) >= 4 and parts[0] == "app" and parts[1] == "commands":
        return parts[2]
    return None


def raw_steps(rel, text):
    """The lines of text that set or compare a step with a bare number."""
    if "/commands/" not in "/" + rel:
        return []
    hits = []
    for n, line in enumerate(strip_comments(text).splitlines(), 1):
        if re.match(r"\s*(?:enum|constexpr)\b", line) or re.search(r"\benum\b", line):
            continue
        if RAW_STEP.search(line):
            hits.append(f"{rel}:{n}: a step as a bare number: {line.strip()}")
    return hits


def foreign_includes(rel, text):
    own = family_of(rel)
    if own is None:
        return []
    hits = []
    for m in INCLUDE.finditer(text):
        other = m.group(1)
        if other in HOST_FOLDERS or (other == own and own not in HOST_FOLDERS):
            continue
        if own in HOST_FOLDERS:
            hits.append(f"{rel}: a file of the host includes the header of the family '{other}'")
        else:
            hits.append(f"{rel}: includes the header of the family '{other}'")
    return hits


def copied_starts(rel, text):
    own = family_of(rel)
    if own is None or own in HOST_FOLDERS:
        return []
    if OWN_START.search(strip_comments(text)):
        return [f"{rel}: hides or shows the command panels itself instead of the common start"]
    return []


def findings(root):
    found = []
    lists = [(STEPS_NOT_YET_NAMED, raw_steps), (INCLUDES_NOT_YET_MOVED, foreign_includes),
             (START_NOT_YET_COMMON, copied_starts)]
    # The lists only shrink: a listed file that is shaped already (or gone) is a finding.
    still_needed = [set() for _ in lists]
    for folder, _, files in os.walk(os.path.join(root, "app", "commands")):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for (listed, check), needed in zip(lists, still_needed):
                hits = check(rel, text)
                if rel not in listed:
                    found += hits
                elif hits:
                    needed.add(rel)
    for (listed, _), needed in zip(lists, still_needed):
        for rel in sorted(listed - needed):
            found.append(f"{rel}: listed as not yet shaped, but it is (or is gone): take it off the list")
    with open(os.path.join(root, "app", "commands", "cad_sub.h"), encoding="utf-8") as f:
        lines = len(f.read().splitlines())
    if lines > CAD_SUB_MAX_LINES:
        found.append(f"app/commands/cad_sub.h: {lines} lines, more than {CAD_SUB_MAX_LINES}")
    return found


def self_test():
    cases = [
        (raw_steps, "app/commands/point/a.cpp", "  Step = 0;", True),
        (raw_steps, "app/commands/point/a.cpp", "  if (Host.Step == 2) return;", True),
        (raw_steps, "app/commands/point/a.cpp", "  if (1 == H.Step) return;", True),
        (raw_steps, "app/commands/point/a.cpp", "  if (Step >= 100 && x) return;", True),
        (raw_steps, "app/commands/point/a.cpp", "  Host.ResumeStep = 3;", True),
        (raw_steps, "app/commands/point/a.cpp", "  Step = PointStep::Place;", False),
        (raw_steps, "app/commands/point/a.cpp", "enum : std::uint8_t { Place = 0, Next = 1 };", False),
        (raw_steps, "app/commands/point/a.cpp", "  Main.SavedAngleStep = 15;", False),
        (raw_steps, "app/commands/point/a.cpp", "  // Step = 0 comes first", False),
        (raw_steps, "app/window/a.cpp", "  Step = 0;", False),
        (foreign_includes, "app/commands/fillet/a.cpp", '#include "app/commands/corner/pick_marks.h"', True),
        (copied_starts, "app/commands/rect/a.cpp", "  HideCommandPanels();", True),
        (copied_starts, "app/commands/rect/a.cpp", "  if (item) Host.ShowCommandPanels(*item);", True),
        (copied_starts, "app/commands/rect/a.cpp", "  Host.StartDrawingCommand(OpeSlot::Rect);", False),
        (copied_starts, "app/commands/command_panels_hide.cpp", "  HideCommandPanels();", False),
        (foreign_includes, "app/commands/fillet/a.cpp", '#include "app/commands/fillet/fillet.h"', False),
        (foreign_includes, "app/commands/fillet/a.cpp", '#include "app/commands/work/command_work.h"', False),
        (foreign_includes, "app/commands/command_table.cpp", '#include "app/commands/point/point_command.h"', False),
        (foreign_includes, "app/commands/preview/a.cpp", '#include "app/commands/measure/measure_command.h"', True),
        (foreign_includes, "app/commands/work/a.cpp", '#include "app/commands/line/tangent_steps.h"', True),
        (foreign_includes, "app/commands/work/a.cpp", '#  include "app/commands/stretch/stretch_work.h"', True),
        (foreign_includes, "app/commands/preview/a.cpp", '#include "app/commands/work/command_work.h"', False),
        (foreign_includes, "app/commands/work/a.cpp", '#include "app/commands/preview/preview_steps.h"', False),
        (foreign_includes, "app/commands/work/a.cpp", '#include "app/commands/cad_sub.h"', False),
    ]
    failed = 0
    for check, rel, text, expected in cases:
        if bool(check(rel, text)) != expected:
            print(f"self-test: {check.__name__}({rel!r}, {text!r}) should be {expected}")
            failed += 1
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    found = findings(root)
    for f in found:
        print(f)
    print(f"{len(found)} finding(s) against the shape of the commands")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
