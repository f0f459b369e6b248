#!/usr/bin/python3
"""Walks an undo snapshot file field by field with struct, independently of the program,
and prints "walked <bytes>" when the walk ends exactly at the end of the file."""
import struct
import sys

data = open(sys.argv[1], 'rb').read()
pos = 0


def take(fmt):
    global pos
    size = struct.calcsize('<' + fmt)
    if pos + size > len(data):
        sys.exit('cut short at %d reading %s' % (pos, fmt))
    values = struct.unpack_from('<' + fmt, data, pos)
    pos += size
    return values if len(values) > 1 else values[0]


def string():
    n = take('i')
    if not 1 <= n <= 256:
        sys.exit('string length %d at %d' % (n, pos - 4))
    text = take('%ds' % n)
    if text[-1:] != b'\0':
        sys.exit('string without its zero byte at %d' % pos)
    return text[:-1]


header = take('11s')
if header[:7] not in (b'\x069.0.06', b'\x069.0.05'):
    sys.exit('not a snapshot')
with_layer_use = header[:7] == b'\x069.0.06'
string()                                   # drawing name
areas = take('i')
take('%ds' % ((areas + 1) * 349))          # area records
take('%ds' % ((areas + 1) * 112))          # area outlines
for _ in range(2):                         # elements, block elements
    take('%ds' % (take('i') * 257))
for _ in range(take('i')):                 # block definitions
    take('i B d d B B i i')
    string(); string()
    if with_layer_use:
        take('256s')
for _ in range(take('i')):                 # hatchings
    take('i B B 10d')
    string(); string()
take('5i')                                 # last ids
take('3d')                                 # base origin
take('%ds' % (256 * 14))                   # pens
take('258s')                               # layer states
for _ in range(256):                       # layers
    take('B B i d h')
    string(); string(); string()
for _ in range(256):                       # text styles
    take('B'); string(); take('3d')
take('d')                                  # scale
for _ in range(take('i')):                 # line patterns
    take('h'); string(); take('44s B i')
take('105s')                               # grid record
take('%ds' % take('i'))                    # string pool
for _ in range(take('i')):                 # pictures
    take('i B'); string()
    image = take('B')
    if image == 2:                         # in a picture file: its number and length
        take('i i')
    elif image:
        take('%ds' % take('i'))
# What this program appends: marker, paper, title, area title, memo.
if pos < len(data):
    if take('4s') != b'KVS1':
        sys.exit('unknown bytes after the pictures at %d' % (pos - 4))
    take('d d'); string(); take('B B 4d')
    string(); string()
    take('%ds' % take('i'))
if pos != len(data):
    sys.exit('walk ended at %d of %d' % (pos, len(data)))
print('walked %d' % len(data))
