#!/usr/bin/python3
"""A strict reader of the public SXF rules for the files Kivado writes.

    sxf_strict_check.py FILE_OR_FOLDER...

Checks every .sfc and .p21 file given (or found in a folder given) and prints one line
per problem; exits with 1 when it found any. What it holds a file to:

- the Part 21 frame: ISO-10303-21, HEADER with FILE_DESCRIPTION naming the SXF level and
  the mode (feature_mode for .sfc, AP202_mode for .p21), FILE_NAME, FILE_SCHEMA
  ASSOCIATIVE_DRAUGHTING, DATA, END-ISO-10303-21;
- numbers written with fixed decimals, never in E notation;
- strings: in .sfc a text between \\' and \\' with its own backslashes and apostrophes
  doubled, in .p21 ASCII only with apostrophes doubled;
- one drawing sheet, named, with its size in millimetres (a standard sheet's real size);
- no text 0 high.
"""
import os
import re
import sys

SHEETS = {0: (1189, 841), 1: (841, 594), 2: (594, 420), 3: (420, 297), 4: (297, 210)}
SHEET_NAMES = {"A0": 0, "A1": 1, "A2": 2, "A3": 3, "A4": 4}
NUMBER = re.compile(rb"^-?\d+(\.\d+)?$")
EXPONENT = re.compile(rb"(?<![A-Za-z_0-9.#$])[-+]?\d+(\.\d*)?[eE][-+]?\d+")

# Where the height of a present text stands among a feature's parameters (the text
# block's flag first for the features that carry one).
TEXT_HEIGHT = {b"text_string_feature": (None, 6)}
for name, flag in ((b"linear_dim_feature", 32), (b"angular_dim_feature", 33), (b"curve_dim_feature", 33),
                   (b"radius_dim_feature", 13), (b"diameter_dim_feature", 18), (b"label_feature", 9),
                   (b"balloon_feature", 12)):
    TEXT_HEIGHT[name] = (flag, flag + 5)


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def check_frame(data, mode, problems):
    for needed in (b"ISO-10303-21;", b"HEADER;", b"FILE_DESCRIPTION(", b"FILE_NAME(", b"DATA;", b"ENDSEC;"):
        if needed not in data:
            problems.append("no " + needed.decode())
    if not data.lstrip().startswith(b"ISO-10303-21;"):
        problems.append("does not start with ISO-10303-21;")
    if not data.rstrip().endswith(b"END-ISO-10303-21;"):
        problems.append("does not end with END-ISO-10303-21;")
    if not re.search(rb"FILE_DESCRIPTION\(\('SCADEC level[12] " + mode + rb"'\)", data):
        problems.append("FILE_DESCRIPTION does not name the level and " + mode.decode())
    if b"FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'))" not in data:
        problems.append("FILE_SCHEMA is not ASSOCIATIVE_DRAUGHTING")


def sfc_params(text, line, problems):
    """The parameters of one feature: ('s', bytes) for strings, ('n', bytes) otherwise."""
    out = []
    i, n = 0, len(text)
    while i < n:
        while i < n and text[i] in b" \t\r\n":
            i += 1
        if i >= n:
            break
        if text.startswith(b"\\'", i):
            i += 2
            s = bytearray()
            while True:
                if i >= n:
                    problems.append("line %d: a string is not closed" % line)
                    return out
                c = text[i]
                if is_lead(c) and i + 1 < n:
                    s += text[i:i + 2]
                    i += 2
                elif text.startswith(b"\\\\", i):
                    s += b"\\"
                    i += 2
                elif text.startswith(b"\\'", i):
                    i += 2
                    break
                elif text.startswith(b"''", i):
                    s += b"'"
                    i += 2
                elif c == 0x27:
                    problems.append("line %d: an apostrophe inside a string is not doubled" % line)
                    i += 1
                elif c == 0x5C:
                    problems.append("line %d: a backslash inside a string is not doubled" % line)
                    i += 1
                else:
                    s.append(c)
                    i += 1
            out.append(("s", bytes(s)))
        elif text[i] == 0x27:
            end = text.find(b"'", i + 1)
            if end < 0:
                problems.append("line %d: a value is not closed" % line)
                return out
            out.append(("n", text[i + 1:end]))
            i = end + 1
        else:
            problems.append("line %d: a parameter is not quoted" % line)
            return out
        while i < n and text[i] in b" \t\r\n":
            i += 1
        if i < n:
            if text[i] != 0x2C:
                problems.append("line %d: parameters not separated by a comma" % line)
                return out
            i += 1
    return out


def check_number(value, line, problems):
    v = value.strip()
    if v.startswith(b"(") and v.endswith(b")"):
        items = [x for x in v[1:-1].split(b",") if x.strip()] if v[1:-1].strip() else []
    else:
        items = [v]
    for x in items:
        if not NUMBER.match(x.strip()):
            problems.append("line %d: %r is not a number in fixed decimals" % (line, x.decode("cp932", "replace")))
            return None
    return [float(x) for x in items]


def check_sfc(data, problems):
    check_frame(data, b"feature_mode", problems)
    sheets = 0
    for m in re.finditer(rb"/\*SXF(?:3\.1|3)?\s*#\d+\s*=\s*([a-z_]+)\s*\((.*?)\)\s*SXF(?:3\.1|3)?\*/", data, re.S):
        name, body = m.group(1), m.group(2)
        line = data.count(b"\n", 0, m.start()) + 1
        params = sfc_params(body, line, problems)
        numbers = []
        for kind, value in params:
            numbers.append(check_number(value, line, problems) if kind == "n" else value)
        if name == b"drawing_sheet_feature":
            sheets += 1
            if len(params) != 5:
                problems.append("line %d: the sheet has %d parameters, not 5" % (line, len(params)))
                continue
            if params[0][0] != "s" or not params[0][1].strip():
                problems.append("line %d: the sheet has no name" % line)
            try:
                kind, orient, x, y = (int(numbers[k][0]) for k in range(1, 5))
            except (TypeError, IndexError, ValueError):
                problems.append("line %d: the sheet's size is not given in numbers" % line)
                continue
            if kind in SHEETS:
                w, h = SHEETS[kind]
                want = (w, h) if orient == 1 else (h, w)
                if (x, y) != want:
                    problems.append("line %d: sheet A%d is given as %d x %d, not %d x %d" % (line, kind, x, y,
                                                                                          want[0], want[1]))
            elif kind == 9:
                if x <= 0 or y <= 0:
                    problems.append("line %d: a free sheet without its size" % line)
            else:
                problems.append("line %d: sheet kind %d" % (line, kind))
        if name in TEXT_HEIGHT:
            flag, at = TEXT_HEIGHT[name]
            try:
                present = flag is None or int(numbers[flag][0]) == 1
                if present and not numbers[at][0] > 0:
                    problems.append("line %d: %s with a text 0 high" % (line, name.decode()))
            except (TypeError, IndexError, ValueError):
                problems.append("line %d: %s has too few parameters" % (line, name.decode()))
    if sheets != 1:
        problems.append("%d drawing sheets, not 1" % sheets)


def p21_strings(data, problems):
    """The data with every string replaced by '' (its contents checked), for the scans."""
    out = bytearray()
    i, n = 0, len(data)
    while i < n:
        c = data[i]
        if c == 0x27:
            j = i + 1
            while True:
                if j >= n:
                    problems.append("a string is not closed")
                    return bytes(out)
                if data[j] == 0x27:
                    if j + 1 < n and data[j + 1] == 0x27:
                        j += 2
                        continue
                    break
                if data[j] > 0x7E or (data[j] < 0x20 and data[j] not in (0x0D, 0x0A)):
                    problems.append("line %d: a byte that is not ASCII in a string" % (data.count(b"\n", 0, j) + 1))
                    return bytes(out)
                j += 1
            out += data[i:j + 1]
            i = j + 1
        else:
            if c > 0x7E:
                problems.append("line %d: a byte that is not ASCII" % (data.count(b"\n", 0, i) + 1))
                return bytes(out)
            out.append(c)
            i += 1
    return bytes(out)


def check_p21(data, problems):
    check_frame(data, b"AP202_mode", problems)
    text = p21_strings(data, problems)
    bare = re.sub(rb"'(?:[^']|'')*'", b"''", text)
    for m in EXPONENT.finditer(bare):
        problems.append("line %d: %s is in E notation" % (bare.count(b"\n", 0, m.start()) + 1, m.group(0).decode()))
        break
    titles = re.findall(rb"DRAUGHTING_TITLE\(\([^)]*\),'[^']*',('(?:[^']|'')*')\)", data)
    if len(titles) != 1 or titles[0] in (b"''", b"' '"):
        problems.append("the drawing sheet has no name")
    sheet = re.search(rb"DRAWING_SHEET_REVISION\('([A-Za-z0-9_]*)'", data)
    box = re.search(rb"PLANAR_BOX\('[^']*',([-0-9.]+),([-0-9.]+),", data)
    if not sheet or not box:
        problems.append("no drawing sheet with its size")
    else:
        w, h = float(box.group(1)), float(box.group(2))
        size = sheet.group(1).decode()
        kind = SHEET_NAMES.get(size.split("_")[0])
        if kind is not None:
            sw, sh = SHEETS[kind]
            want = (sw, sh) if size.endswith("horizontal") else (sh, sw)
            if (w, h) != want:
                problems.append("sheet %s is given as %g x %g, not %d x %d" % (size, w, h, want[0], want[1]))
        elif w <= 0 or h <= 0:
            problems.append("a free sheet without its size")
    for m in re.finditer(rb"BOX_HEIGHT\(([-0-9.]+)\)", bare):
        if not float(m.group(1)) > 0:
            problems.append("line %d: a text 0 high" % (bare.count(b"\n", 0, m.start()) + 1))
            break


def main(args):
    files = []
    for a in args:
        if os.path.isdir(a):
            for root, _, names in os.walk(a):
                files += [os.path.join(root, n) for n in sorted(names)]
        else:
            files.append(a)
    bad = 0
    checked = 0
    for f in files:
        ext = os.path.splitext(f)[1].lower()
        if ext not in (".sfc", ".p21"):
            continue
        with open(f, "rb") as fh:
            data = fh.read()
        problems = []
        (check_sfc if ext == ".sfc" else check_p21)(data, problems)
        checked += 1
        for p in problems[:20]:
            print("%s: %s" % (f, p))
        bad += bool(problems)
    print("%d files checked, %d with problems" % (checked, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
