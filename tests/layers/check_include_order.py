#!/usr/bin/env python3
"""Fails on an include that runs against the order of the libraries and of the rooms
inside app/: every quoted include of a project header must name a folder the including
file's folder may use. The libraries below the user-interface components use no Qt
widgets: given Qt's widget header folder, an include of one of its headers there fails
too, and given the build's compile commands, so does a compile of those libraries that
sees the widget headers (a link to Qt's widget library hands them on). Prints each
offending file and line; exits 1 when there is one. The operation slots are numbered
in one header alone: a constant of a slot's number declared anywhere else fails too.
The rooms below the main window reach its controls through the members of its link,
never by looking them up by name: a MainWidget().findChild(ren) there fails too.

Usage: check_include_order.py SOURCE_ROOT [--qt-widgets DIR] [--compile-commands FILE]
       check_include_order.py --self-test   (checks the checker on a small made-up tree)
"""
import json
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
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
# The folders of the libraries that compile without Qt's widget headers, and the
# library targets built from them whose compile commands are checked.
WIDGETLESS_FOLDERS = ["foundation", "graphics", "model", "files", "exchange", "sxfconv"]
WIDGETLESS_TARGETS = ["kv_foundation", "kv_graphics", "kv_model", "kv_files", "kv_dxf", "kv_jww", "kv_pdf_sxf",
                      "kv_sxfconv_core", "kv_sxflib", "kv_sxfimport", "kv_sxfexport"]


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


def widget_headers(folder):
    """The names Qt's widget headers are included by: the files of its header folder
    without an extension (QWidget, QLabel ...)."""
    return {name for name in os.listdir(folder) if "." not in name}


def sources(root, tops):
    """(top folder, path, path relative to root with /) of each source file under tops."""
    for top in tops:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp", ".hpp", ".inc")):
                    path = os.path.join(folder, name)
                    yield top, path, os.path.relpath(path, root).replace(os.sep, "/")


def widget_includes(root, widgets):
    """Includes of a Qt widget header (<QtWidgets/...>, or a name in widgets) in the
    widget-free libraries' folders."""
    found = []
    for top, path, rel in sources(root, WIDGETLESS_FOLDERS):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = SYSTEM_INCLUDE.match(line)
                if m and (m.group(1).startswith("QtWidgets/") or m.group(1) in widgets):
                    found.append(f"{rel}:{number}: {top} uses no Qt widgets but includes <{m.group(1)}>")
    return found


def widget_compiles(commands_file):
    """Compile commands of the widget-free library targets that see Qt's widget headers
    or its widget library's definition, and such targets with no compile command at
    all (a renamed target would otherwise pass unchecked)."""
    with open(commands_file, encoding="utf-8") as f:
        commands = json.load(f)
    found, seen = [], set()
    for entry in commands:
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        output = entry.get("output") or (re.search(r"\s-o\s+(\S+)", command) or [None, ""])[1]
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
        if not m or m.group(1) not in WIDGETLESS_TARGETS:
            continue
        seen.add(m.group(1))
        if re.search(r"[/\\]QtWidgets\b|-DQT_WIDGETS_LIB\b", command):
            found.append(f"{entry.get('file')}: {m.group(1)} is compiled with Qt's widget headers")
    for target in WIDGETLESS_TARGETS:
        if target not in seen:
            found.append(f"{commands_file}: no compile command of {target}")
    return found


# The one header that numbers the operation slots, and a constant declared elsewhere
# whose name marks it as a slot's number (PointSlot, LineOpe, OpeLine) given a number.
SLOT_HEADER = "app/window/operation_slot.h"
SLOT_FOLDERS = ["app", "tests"]
CONSTANTS = re.compile(r"\bconstexpr\s+[\w:]+\s+([^;{}()]*);")
SLOT_NAME = re.compile(r"(?:^|,)\s*(\w*Slot|\w+Ope|Ope[A-Z]\w*)\s*=\s*\d+\s*(?=,|$)")


# A namespace or enum of numbered names: a local table of slot numbers when it is named
# like one (Ope, LineSlots) or when two of its names carry a slot's own name and number.
GROUP = re.compile(r"\b(?:namespace\s+(\w+)|enum(?:\s+class|\s+struct)?(?:\s+(\w+))?(?:\s*:\s*[\w:]+)?)\s*\{")
GROUP_SLOT_NAME = re.compile(r"Ope|\w*Slots?|Ope\w*Slots?")
NUMBERED = re.compile(r"\b([A-Za-z_]\w*)\s*=\s*(\d+)\b")


def slot_numbers(root):
    """Each slot's name and number, from root's slot header (or this tree's)."""
    path = os.path.join(root, SLOT_HEADER)
    if not os.path.exists(path):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", SLOT_HEADER)
    with open(path, encoding="utf-8") as f:
        return {(n, int(v)) for n, v in re.findall(r"constexpr\s+[\w:]+\s+(\w+)\s*=\s*(\d+)\s*;", f.read())}


def block_end(text, opening):
    """The index just past the brace that closes the one at opening."""
    depth = 0
    for i in range(opening, len(text)):
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        if depth == 0:
            return i + 1
    return len(text)


def slot_groups(text, slots):
    """(offset, name) of each namespace or enum of text that numbers operation slots."""
    found = []
    for m in GROUP.finditer(text):
        name = m.group(1) or m.group(2) or ""
        body = text[m.end() : block_end(text, m.end() - 1)]
        numbered = {(n, int(v)) for n, v in NUMBERED.findall(body)}
        if not numbered:
            continue
        if (name and GROUP_SLOT_NAME.fullmatch(name)) or len(numbered & slots) >= 2:
            found.append((m.start(), name or "an enum"))
    return found


def slot_constants(root):
    """Constants of an operation slot's number declared outside the slot header."""
    found = []
    slots = slot_numbers(root)
    for _, path, rel in sources(root, SLOT_FOLDERS):
        if rel == SLOT_HEADER:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = re.sub(r"//[^\n]*", "", f.read())
        for m in CONSTANTS.finditer(text):
            for n in SLOT_NAME.finditer(m.group(1)):
                line = text.count("\n", 0, m.start()) + 1
                found.append(f"{rel}:{line}: {n.group(1)} numbers an operation slot outside {SLOT_HEADER}")
        for at, name in slot_groups(text, slots):
            line = text.count("\n", 0, at) + 1
            found.append(f"{rel}:{line}: {name} numbers operation slots outside {SLOT_HEADER}")
    return found


# The rooms below the main window, and a lookup by name from them up into it.
BELOW_MAIN = ["app/window", "app/panels", "app/dialogs", "app/commands"]
UPWARD_LOOKUP = re.compile(r"MainWidget\(\)\s*(?:\.|->)\s*findChild")


def upward_lookups(root):
    """Lookups by name from the rooms below the main window up into it."""
    found = []
    for _, path, rel in sources(root, BELOW_MAIN):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if UPWARD_LOOKUP.search(line):
                    found.append(f"{rel}:{number}: looks a control of the main window up by name (use its link's members)")
    return found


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
    failures += widget_self_test()
    failures += slot_self_test()
    failures += upward_self_test()
    for f in failures:
        print(f)
    total = len(cases) + len(WIDGET_INCLUDE_CASES) + len(WIDGET_COMPILE_CASES) + len(SLOT_CASES) + len(UPWARD_CASES)
    print(f"{total - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


# (file, included header): refused?
WIDGET_INCLUDE_CASES = {
    ("model/a.cpp", "QWidget"): True,
    ("foundation/a.h", "QtWidgets/QLabel"): True,
    ("exchange/dxf/a.cpp", "QApplication"): True,
    ("model/a.cpp", "QImage"): False,
    ("model/a.cpp", "QtGui/QGuiApplication"): False,
    ("components/a.cpp", "QWidget"): False,
    ("platform/a.cpp", "QApplication"): False,
}
# (target of the command, its flags): refused?
WIDGET_COMPILE_CASES = {
    ("kv_model", "-isystem /usr/include/qt6/QtWidgets"): True,
    ("kv_foundation", "-DQT_WIDGETS_LIB -isystem /usr/include/qt6/QtGui"): True,
    ("kv_model", "-DQT_GUI_LIB -isystem /usr/include/qt6/QtGui"): False,
    ("kv_components", "-DQT_WIDGETS_LIB -isystem /usr/include/qt6/QtWidgets"): False,
}


# (file, its text): refused?
SLOT_CASES = {
    ("app/commands/point/a.cpp", "constexpr int PointSlot = 11;\nint Step = 0;"): True,
    ("app/commands/a.cpp", "constexpr std::uint8_t Cursor = 3, MoveSlot = 12;"): True,
    ("app/commands/a.cpp", "constexpr std::uint8_t SelectSlot = 1,\n                       ChangeSlot = 15;"): True,
    ("app/commands/line/a.cpp", "constexpr int LineOpe = 4;"): True,
    ("app/window/a.h", "constexpr std::uint8_t OpeLine = 4;"): True,
    ("tests/app/a_test.cpp", "constexpr int MeasureSlot = 37;"): True,
    ("app/window/operation_slot.h", "constexpr std::uint8_t Point = 11;\nconstexpr int PointSlot = 11;"): False,
    ("app/window/a.h", "constexpr int OpeSlotCount = OpeSlot::Count;"): False,
    ("app/commands/a.cpp", "constexpr std::uint8_t OpenRunEnd = 2, FilledRunEnd = 4;"): False,
    ("app/commands/a.cpp", "constexpr int StretchTag = 55;\nstd::uint8_t FOwnSlot = 0;"): False,
    # Local tables of slot numbers under names of their own.
    ("app/commands/preview/a.cpp", "namespace Ope {\nconstexpr std::uint8_t Line = 4, Curve = 5, Property = 16;\n}"): True,
    ("app/commands/a.cpp", "enum : std::uint8_t { Rect = 6, Circle = 7 };"): True,
    ("tests/app/a_test.cpp", "enum class Kind { Line = 4,\n  Measure = 37 };"): True,
    ("app/commands/a.cpp", "namespace LineSlots {\nconstexpr int Leader = 9;\n}"): True,
    ("app/window/a.h", "namespace OpeEvent {\nconstexpr std::int32_t Left = 1;\nconstexpr std::int32_t Right = 3;\n}"): False,
    ("app/commands/a.cpp", "enum : std::uint8_t { Line = 0, Arc = 1, Circle = 2 };"): False,
    ("app/commands/a.cpp", "namespace {\nconstexpr std::uint8_t SubRect = 22;\nint Step = OpeSlot::Line;\n}"): False,
}


# (file, its text): refused?
UPWARD_CASES = {
    ("app/panels/a.cpp", 'QWidget* w = Host.Main.MainWidget().findChild<QWidget*>(QStringLiteral("CB_Pen"));'): True,
    ("app/commands/text/a.cpp", 'auto* p = Main.MainWidget().findChild<QWidget*>(n);'): True,
    ("app/commands/a.cpp", 'for (auto* b : Main.MainWidget().findChildren<TShineSpeedButton*>(n)) {}'): True,
    ("app/window/a.cpp", 'auto* m = Main->MainWidget().findChild<QMenu*>(n);'): True,
    ("app/dialogs/a.cpp", 'auto* m = Link.MainWidget() . findChild<QMenu*>(n);'): True,
    ("app/main/a.cpp", 'auto* p = MainWidget().findChild<QWidget*>(n);'): False,
    ("app/commands/a.cpp", 'QWidget* pen = Main.CB_Pen;\nQMessageBox box(&Main.MainWidget());'): False,
}


def text_cases_self_test(cases, check, first_line):
    """Each (file, its text) of cases written below first_line and a blank line into a
    made-up tree: check must refuse it (reporting its line 3) or accept it as marked."""
    import tempfile

    failures = []
    for (source, text), refused in cases.items():
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, source)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(first_line + "\n\n" + text + "\n")
            found = check(root)
            if bool(found) != refused or (found and not found[0].startswith(source + ":3:")):
                failures.append(f"{source} with {text!r}: expected {'refused' if refused else 'accepted'}, got {found}")
    return failures


def upward_self_test():
    return text_cases_self_test(UPWARD_CASES, upward_lookups, "#include <QWidget>")


def slot_self_test():
    return text_cases_self_test(SLOT_CASES, slot_constants, "#include <cstdint>")


def widget_self_test():
    import tempfile

    failures = []
    for (source, header), refused in WIDGET_INCLUDE_CASES.items():
        with tempfile.TemporaryDirectory() as root:
            qt = os.path.join(root, "qt", "QtWidgets")
            os.makedirs(qt)
            for name in ("QWidget", "QLabel", "QApplication", "qwidget.h"):
                open(os.path.join(qt, name), "w").close()
            path = os.path.join(root, source)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(f'#include <vector>\n\n#include <{header}>\n')
            found = widget_includes(root, widget_headers(qt))
            if bool(found) != refused or (found and not found[0].startswith(source + ":3:")):
                failures.append(f"{source} including <{header}>: expected {'refused' if refused else 'accepted'}, got {found}")
    for (target, flags), refused in WIDGET_COMPILE_CASES.items():
        commands = [{"directory": "/b", "file": f"/b/unity/{t}/{t}_0.cpp",
                     "command": f"g++ -DQT_CORE_LIB -isystem /usr/include/qt6/QtCore -o CMakeFiles/{t}.dir/a.o -c a.cpp"}
                    for t in WIDGETLESS_TARGETS]
        commands.append({"directory": "/b", "file": "/b/x.cpp",
                         "command": f"g++ {flags} -o CMakeFiles/{target}.dir/x.cpp.o -c /b/x.cpp"})
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "compile_commands.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(commands, f)
            found = widget_compiles(path)
            if bool(found) != refused:
                failures.append(f"{target} compiled with {flags}: expected {'refused' if refused else 'accepted'}, got {found}")
    # A widget-free library that has no compile command is reported, not passed.
    with tempfile.TemporaryDirectory() as root:
        path = os.path.join(root, "compile_commands.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump([], f)
        if len(widget_compiles(path)) != len(WIDGETLESS_TARGETS):
            failures.append("an empty compile command list passed")
    return failures


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    args = sys.argv[1:]
    options = {}
    for name in ("--qt-widgets", "--compile-commands"):
        if name in args:
            at = args.index(name)
            options[name] = args[at + 1]
            del args[at : at + 2]
    root = args[0] if args else "."
    found = violations(root) + slot_constants(root) + upward_lookups(root)
    if "--qt-widgets" in options:
        found += widget_includes(root, widget_headers(options["--qt-widgets"]))
    if "--compile-commands" in options:
        found += widget_compiles(options["--compile-commands"])
    for v in found:
        print(v)
    print(f"{len(found)} include(s) against the order, use(s) of Qt widgets below the components,"
          " slot number(s) outside the slot header or lookup(s) up into the main window")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
