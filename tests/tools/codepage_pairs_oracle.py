#!/usr/bin/python3
"""Decodes every two-byte sequence of a code page with Python's codec, the oracle of the
code-page library's tests.

Usage: codepage_pairs_oracle.py CODEC FIRST_LEAD LAST_LEAD FIRST_TRAIL LAST_TRAIL

Prints one line per pair, "LLTT UUUU" with the UTF-16 unit the pair decodes to, or
"LLTT -" when the codec rejects the pair or decodes it to anything but one character.
"""
import sys


def main():
    codec = sys.argv[1]
    first_lead, last_lead, first_trail, last_trail = (int(a, 16) for a in sys.argv[2:6])
    out = []
    for lead in range(first_lead, last_lead + 1):
        for trail in range(first_trail, last_trail + 1):
            try:
                text = bytes([lead, trail]).decode(codec)
            except UnicodeDecodeError:
                text = ""
            if len(text) == 1 and ord(text) < 0x10000:
                out.append("%02X%02X %04X" % (lead, trail, ord(text)))
            else:
                out.append("%02X%02X -" % (lead, trail))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
