#!/usr/bin/python3
"""Writes settings backup archives, well-formed and hostile, with Python's zipfile.

usage: restore_archives.py KIND OUT VERSION WIN32 OSVERSION UNAME

KIND good      info.ini, Kivad_ENV\\kivver.ini (Version=VERSION), Kivad_ENV\\Kivad.ini,
               Kivad_ENV\\cursor\\pen1.cur, Zuwaku\\frame.kvf, Zuwaku/frame.dxf ("/" form)
     dotdot    good + "..\\..\\x.ini"        absolute  good + "/x.ini"
     drive     good + "C:\\x.ini"            symlink   good + a link entry Kivad_ENV\\link.ini
     crc       good with one byte of Kivad.ini's stored data changed
     truncated good cut in the middle        nokivad   good without Kivad_ENV\\Kivad.ini
     noinfo    good without info.ini         huge      good + an entry claiming 10 GB
"""
import io
import sys
import zipfile

kind, out, version, win32, osver, uname = sys.argv[1:7]

files = [
    ("info.ini", "[Info]\r\nWin32=%s\r\nVersion=%s\r\nUName=%s\r\n" % (win32, osver, uname)),
    ("Kivad_ENV\\kivver.ini", "[KIV]\r\nVersion=%s\r\n" % version),
    ("Kivad_ENV\\Kivad.ini", "[SAMPLE]\r\nRestored=KIVAD-INI-FROM-ARCHIVE\r\n"),
    ("Kivad_ENV\\cursor\\pen1.cur", "CURSOR-FROM-ARCHIVE"),
    ("Zuwaku\\frame.kvf", "[x]\r\nkvf=FROM-ARCHIVE\r\n"),
    ("Zuwaku/frame.dxf", "0\r\nEOF\r\n"),
]
if kind == "nokivad":
    files = [f for f in files if f[0] != "Kivad_ENV\\Kivad.ini"]
if kind == "noinfo":
    files = [f for f in files if f[0] != "info.ini"]
extra = {"dotdot": "..\\..\\x.ini", "absolute": "/x.ini", "drive": "C:\\x.ini"}.get(kind)
if extra:
    files.append((extra, "ESCAPED"))

buf = io.BytesIO()
with zipfile.ZipFile(buf, "w", zipfile.ZIP_STORED) as z:
    for name, text in files:
        z.writestr(zipfile.ZipInfo(name, (2026, 12, 14, 10, 0, 0)), text.encode("cp932"))
    if kind == "symlink":
        info = zipfile.ZipInfo("Kivad_ENV\\link.ini", (2026, 12, 14, 10, 0, 0))
        info.create_system = 3
        info.external_attr = (0o120777 << 16)
        z.writestr(info, "/etc/passwd")
    if kind == "huge":
        info = zipfile.ZipInfo("Kivad_ENV\\big.ini", (2026, 12, 14, 10, 0, 0))
        with z.open(info, "w", force_zip64=True) as f:
            f.write(b"[x]\r\n")
        info.file_size = 10 * 1024 ** 3  # the directory claims 10 GB
data = bytearray(buf.getvalue())
if kind == "huge":
    # The entry's own header claims the same 10 GB, so that the archive is consistent
    # and only the size tells it apart.
    import struct
    at = data.find(b"Kivad_ENV\\big.ini")  # the local header's name comes first
    extra = data.find(b"\x01\x00\x10\x00", at)
    data[extra + 4 : extra + 12] = struct.pack("<Q", 10 * 1024 ** 3)
if kind == "crc":
    at = data.find(b"KIVAD-INI-FROM-ARCHIVE")
    data[at] ^= 0x20
if kind == "truncated":
    data = data[: len(data) // 2]
open(out, "wb").write(data)
