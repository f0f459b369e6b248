"""Decodes a 24-bit uncompressed BMP or an 8-bit RGB/RGBA/palette PNG with nothing but
struct and zlib, and writes its pixels as raw RGB rows, top row first.

usage: picture_reader.py IN OUT   (prints "WIDTHxHEIGHT")
"""
import struct
import sys
import zlib


def read_bmp(data):
    if data[:2] != b"BM":
        raise ValueError("not a BMP")
    offset, = struct.unpack_from("<I", data, 10)
    size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits != 24 or compression != 0:
        raise ValueError("not 24-bit uncompressed")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        start = offset + y * stride
        row = bytearray(data[start:start + width * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]  # BGR to RGB
        rows.append(bytes(row))
    if height > 0:
        rows.reverse()
    return width, abs(height), b"".join(rows)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or interlace != 0:
        raise ValueError("unsupported PNG")
    channels = {2: 3, 6: 4, 3: 1, 0: 1}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    prev = bytearray(stride)
    out = bytearray()
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif filt == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 255
        prev = line
        if colour == 2:
            out += line
        elif colour == 6:
            for x in range(width):
                out += line[x * 4:x * 4 + 3]
        elif colour == 3:
            for x in range(width):
                out += palette[line[x] * 3:line[x] * 3 + 3]
        else:
            for x in range(width):
                out += bytes((line[x],) * 3)
    return width, height, bytes(out)


def main():
    data = open(sys.argv[1], "rb").read()
    width, height, rgb = read_bmp(data) if data[:2] == b"BM" else read_png(data)
    open(sys.argv[2], "wb").write(rgb)
    print("%dx%d" % (width, height))


if __name__ == "__main__":
    main()
