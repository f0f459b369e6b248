#!/usr/bin/python3
"""An exchange-structure (ISO 10303-21) reader of its own, to judge the SXF files the
library writes: it tokenises the whole file, checks the sections, that every instance
is '#n=...;' with unique numbers, that complex instances list their partial entities in
alphabetical order, and that every #reference names an instance. It prints one JSON
object: the counts of entity names (each partial entity of a complex instance counted)
and, for a feature comment file, the counts of feature keywords in the /*SXF comments.
Exit status 1 with a message on the first fault."""
import json
import re
import sys


def fail(msg):
    print(msg, file=sys.stderr)
    sys.exit(1)


def tokens(text):
    """Yields (kind, value, line) for the clear-text encoding; comments collected apart."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            i += 1
        elif c in ' \t\r':
            i += 1
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            if end < 0:
                fail('line %d: comment not closed' % line)
            yield ('comment', text[i + 2:end], line)
            line += text.count('\n', i, end)
            i = end + 2
        elif c == "'":
            j = i + 1
            while True:
                if j >= n:
                    fail('line %d: string not closed' % line)
                if text[j] == "'":
                    if j + 1 < n and text[j + 1] == "'":
                        j += 2
                        continue
                    break
                if text[j] == '\n':
                    fail('line %d: line break in a string' % line)
                j += 1
            yield ('string', text[i + 1:j], line)
            i = j + 1
        elif c == '#':
            m = re.compile(r'#(\d+)').match(text, i)
            if not m:
                fail('line %d: bad reference' % line)
            yield ('ref', int(m.group(1)), line)
            i = m.end()
        elif c == '.':
            m = re.compile(r'\.([A-Z_][A-Z0-9_]*)\.').match(text, i)
            if not m:
                fail('line %d: bad enumeration' % line)
            yield ('enum', m.group(1), line)
            i = m.end()
        elif c in '+-0123456789':
            m = re.compile(r'[+-]?\d+(\.\d*([eE][+-]?\d+)?)?').match(text, i)
            yield ('real' if '.' in m.group(0) else 'int', m.group(0), line)
            i = m.end()
        elif c.isalpha() or c == '_':
            m = re.compile(r'[A-Za-z_][A-Za-z0-9_-]*').match(text, i)
            yield ('kw', m.group(0), line)
            i = m.end()
        elif c in '()=,;$*':
            yield ('sym', c, line)
            i += 1
        else:
            fail('line %d: unexpected character %r' % (line, c))


def main(path):
    raw = open(path, 'rb').read()
    try:
        text = raw.decode('ascii')
        ascii_only = True
    except UnicodeDecodeError:
        text = raw.decode('cp932')
        ascii_only = False
    comments, toks = [], []
    for t in tokens(text):
        (comments if t[0] == 'comment' else toks).append(t)
    pos = 0

    def peek():
        return toks[pos] if pos < len(toks) else ('eof', None, 0)

    def take(kind=None, value=None):
        nonlocal pos
        t = peek()
        if (kind and t[0] != kind) or (value is not None and t[1] != value):
            fail('line %d: expected %s %s, found %r' % (t[2], kind, value, t[1]))
        pos += 1
        return t

    def param(refs):
        t = peek()
        if t[0] == 'sym' and t[1] == '(':
            take()
            items = []
            if not (peek()[0] == 'sym' and peek()[1] == ')'):
                while True:
                    items.append(param(refs))
                    if peek()[1] == ',':
                        take()
                        continue
                    break
            take('sym', ')')
            return items
        if t[0] == 'kw':
            take()
            take('sym', '(')
            v = param(refs)
            take('sym', ')')
            return (t[1], v)
        if t[0] == 'ref':
            refs.append((t[1], t[2]))
        if t[0] in ('ref', 'string', 'enum', 'real', 'int') or (t[0] == 'sym' and t[1] in '$*'):
            take()
            return t[1]
        fail('line %d: unexpected %r' % (t[2], t[1]))

    def record(refs):
        name = take('kw')[1]
        take('sym', '(')
        if not (peek()[0] == 'sym' and peek()[1] == ')'):
            while True:
                param(refs)
                if peek()[1] == ',':
                    take()
                    continue
                break
        take('sym', ')')
        return name

    take('kw', 'ISO-10303-21')
    take('sym', ';')
    take('kw', 'HEADER')
    take('sym', ';')
    while peek()[1] != 'ENDSEC':
        record([])
        take('sym', ';')
    take('kw', 'ENDSEC')
    take('sym', ';')
    take('kw', 'DATA')
    take('sym', ';')
    ids, refs, counts = set(), [], {}
    while peek()[1] != 'ENDSEC':
        n = take('ref')
        if n[1] in ids:
            fail('line %d: #%d defined twice' % (n[2], n[1]))
        ids.add(n[1])
        take('sym', '=')
        if peek()[1] == '(':
            take()
            names = []
            while peek()[1] != ')':
                names.append(record(refs))
            take('sym', ')')
            if names != sorted(names):
                fail('line %d: partial entities not in alphabetical order: %s' % (n[2], names))
        else:
            names = [record(refs)]
        for nm in names:
            counts[nm] = counts.get(nm, 0) + 1
        take('sym', ';')
    take('kw', 'ENDSEC')
    take('sym', ';')
    take('kw', 'END-ISO-10303-21')
    take('sym', ';')
    for r, line in refs:
        if r not in ids:
            fail('line %d: #%d names no instance' % (line, r))
    features = {}
    for body, line, in_data in ((c[1], c[2], True) for c in comments):
        m = re.match(r'\s*SXF(3(\.1)?)?\s*#\d+\s*=\s*([a-z_]+)\s*\(', body)
        if m:
            features[m.group(3)] = features.get(m.group(3), 0) + 1
    print(json.dumps({'ascii': ascii_only, 'entities': counts, 'features': features}, sort_keys=True))


if __name__ == '__main__':
    main(sys.argv[1])
