#!/usr/bin/python3
"""Writes han_to_zen.txt, the expected half-width to full-width conversions.

The expectations come from Python's cp932 codec and Unicode NFKC, not from the
program's own tables:
- ASCII 0x21-0x7E map to the full-width forms U+FF01-U+FF5E, the blank to U+3000;
- half-width kana and punctuation 0xA1-0xDF map to their NFKC forms, except that the
  voiced and semi-voiced marks (whose NFKC forms are combining marks CP932 lacks)
  map to the spacing marks U+309B and U+309C;
- a kana followed by a voiced or semi-voiced mark maps to the one character NFKC
  composes, when CP932 holds it, else to the two converted characters;
- three ASCII characters follow the Windows conversion instead of U+FFxx: the double
  quote and the apostrophe become the right quotation marks (CP932 holds U+FF02 and
  U+FF07 only as IBM extensions), and the backslash, the yen sign of Japanese code
  page fonts, becomes the full-width yen sign.
Bytes outside the half-width set stay as they are.

Run:  /usr/bin/python3 make_han_to_zen.py > han_to_zen.txt
"""
import unicodedata

WINDOWS_FORMS = {0x22: "\u201D", 0x27: "\u2019", 0x5C: "\uFFE5"}
SPACING_MARKS = {0xDE: "\u309B", 0xDF: "\u309C"}


def cp932(text):
    return text.encode("cp932")


def full_width(b):
    u = bytes([b]).decode("cp932")
    if b in WINDOWS_FORMS:
        fw = WINDOWS_FORMS[b]
    elif b == 0x20:
        fw = "\u3000"
        assert unicodedata.normalize("NFKC", fw) == u
    elif 0x21 <= b <= 0x7E:
        fw = chr(ord(u) + 0xFEE0)
        assert unicodedata.normalize("NFKC", fw) == u
    elif b in SPACING_MARKS:
        fw = SPACING_MARKS[b]
    else:
        fw = unicodedata.normalize("NFKC", u)
    code = cp932(fw)
    assert len(code) == 2, (hex(b), fw)
    return code


def pair(b, mark):
    composed = unicodedata.normalize("NFKC", bytes([b, mark]).decode("cp932"))
    if len(composed) == 1:
        try:
            return cp932(composed)
        except UnicodeEncodeError:
            pass  # a kana CP932 cannot hold voiced (ヷ, ヺ ...)
    return full_width(b) + full_width(mark)


half_set = [b for b in range(0x20, 0x7F) if b != 0x60] + list(range(0xA1, 0xE0))
assert len(half_set) == 157

print("# input bytes -> expected bytes (hex); written by make_han_to_zen.py")
for b in half_set:
    print(f"{b:02X} {full_width(b).hex().upper()}")
for b in range(0xA1, 0xE0):
    for mark in (0xDE, 0xDF):
        print(f"{b:02X}{mark:02X} {pair(b, mark).hex().upper()}")
for b in list(range(0x01, 0x20)) + [0x60, 0x7F, 0x80, 0xA0, 0xFD, 0xFE, 0xFF]:
    print(f"{b:02X} {b:02X}")
