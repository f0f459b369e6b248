#!/usr/bin/python3
"""A stand-in DWG converter for the tests, honouring the three command lines the
drawing program starts converters with:

  kind 1: <file.dwg> dxf                                -> <file.dxf> beside it
  kind 2: <file> -<label> -dxf | <file> -<label> -dwg   -> the other type beside it
  kind 3: <in folder> <out folder> <label> dxf|dwg 0 0 <mask>
                                                        -> every match, converted

Its "DWG" is a DXF text behind one marker line. The environment steers it:
  KV_FAKE_DWG_LOG     append the arguments as one JSON line to this file
  KV_FAKE_DWG_EXIT    exit code (default 0), or "signal" to die by SIGKILL
  KV_FAKE_DWG_DELAY   seconds to wait before converting
  KV_FAKE_DWG_OUTPUT  "none" writes nothing, "empty" writes empty files
"""
import fnmatch
import json
import os
import signal
import sys
import time

MARKER = b"KIVADO-FAKE-DWG "


def convert(src, dst, to_type, label):
    with open(src, "rb") as f:
        data = f.read()
    if to_type == "dxf":
        if not data.startswith(MARKER):
            sys.exit(4)  # not one of our DWG files
        data = data.split(b"\n", 1)[1] if b"\n" in data else b""
    else:
        data = MARKER + label.encode() + b"\n" + data
    mode = os.environ.get("KV_FAKE_DWG_OUTPUT", "")
    if mode == "none":
        return
    with open(dst, "wb") as f:
        f.write(b"" if mode == "empty" else data)


def main(args):
    log = os.environ.get("KV_FAKE_DWG_LOG")
    if log:
        with open(log, "a", encoding="utf-8") as f:
            f.write(json.dumps(args, ensure_ascii=False) + "\n")
    delay = float(os.environ.get("KV_FAKE_DWG_DELAY", "0") or 0)
    if delay > 0:
        time.sleep(delay)
    if len(args) == 2 and args[1] == "dxf":
        convert(args[0], os.path.splitext(args[0])[0] + ".dxf", "dxf", "")
    elif len(args) == 3 and args[2] in ("-dxf", "-dwg") and args[1].startswith("-"):
        to_type = args[2][1:]
        convert(args[0], os.path.splitext(args[0])[0] + "." + to_type, to_type, args[1][1:])
    elif len(args) == 7 and args[3] in ("dxf", "dwg") and args[4:6] == ["0", "0"]:
        src_dir, dst_dir, label, to_type, mask = args[0], args[1], args[2], args[3], args[6]
        for name in sorted(os.listdir(src_dir)):
            path = os.path.join(src_dir, name)
            if os.path.isfile(path) and fnmatch.fnmatch(name.lower(), mask.lower()):
                convert(path, os.path.join(dst_dir, os.path.splitext(name)[0] + "." + to_type), to_type, label)
    else:
        sys.exit(9)
    code = os.environ.get("KV_FAKE_DWG_EXIT", "0")
    if code == "signal":
        os.kill(os.getpid(), signal.SIGKILL)
    sys.exit(int(code))


if __name__ == "__main__":
    main(sys.argv[1:])
