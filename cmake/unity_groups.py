#!/usr/bin/env python3
"""Batches a library's sources into unity units that compile as one.

Most of a source file's compile time goes into parsing the standard and Qt headers it
includes, which a unit of several files parses once. Files of one unit share a scope,
so two files that both define a file-local name (an anonymous namespace's function, a
static, a namespace-scope constant, a file-local type) never join one unit: they would
either fail to compile or, worse, meet as overloads and quietly change which one a call
picks. A file that leaves a macro defined or a using-directive in force would change
the files after it, so it compiles on its own.

Usage:
  unity_groups.py write --target NAME --root SRC --batch N --sources LIST --out DIR
      writes DIR/NAME_<k>.cpp (only where the text changed) and DIR/NAME.cmake, which
      lists the units and the files compiled on their own; with --rename SYMBOL (once
      or more) every file of a unit sees SYMBOL as SYMBOL_<its file name> (programs
      made of several files that each define the same entry points)
  unity_groups.py self-test
      runs the scanner and the grouping over a table of small sources
  unity_groups.py check --root SRC DIR...
      looks at every unit under the folders and fails when a file of a unit now shares a file-local name with another of the
      same unit (the build folder was configured before that name was written)
"""
import argparse
import collections
import os
import re
import sys

EXTERN = 'extern "C"'
TOKEN = re.compile(r'[A-Za-z_]\w*|::|->|\d[\w.\']*|\S')
IDENT = re.compile(r'[A-Za-z_]\w*$')
SPECIFIERS = {'static', 'inline', 'constexpr', 'const', 'volatile', 'mutable',
              'thread_local', '[[', ']]', 'maybe_unused', 'nodiscard', '[', ']'}


def strip_comments_and_literals(src):
    """The source with comments removed and string and character literals emptied."""
    out = []
    i, n = 0, len(src)
    while i < n:
        if src.startswith('//', i):
            j = src.find('\n', i)
            i = n if j < 0 else j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2)
            i = n if j < 0 else j + 2
            out.append(' ')
        elif src.startswith('R"', i) and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', src[i:])
            if not m:
                out.append(src[i])
                i += 1
                continue
            end = src.find(')' + m.group(1) + '"', i)
            i = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
        elif src[i] == '"' or (src[i] == "'" and not (i > 0 and src[i - 1].isalnum())):
            quote, j = src[i], i + 1
            while j < n and src[j] != quote and src[j] != '\n':
                j += 2 if src[j] == '\\' else 1
            i = j + 1
            out.append('""')
        else:
            out.append(src[i])
            i += 1
    return ''.join(out)


def declared_names(stmt):
    """The names a namespace-scope declaration introduces: one, or each declarator of a
    variable list ("constexpr int A = 1, B = 2;")."""
    first = declared_name(stmt)
    head = stmt[:stmt.index('=')] if '=' in stmt else stmt
    if first is None or '(' in head:  # a function, or no name at all
        return {first} - {None}
    names, depth = {first}, 0
    for k, x in enumerate(stmt):
        if x in ('(', '[', '{', '<'):
            depth += 1
        elif x in (')', ']', '}', '>'):
            depth = max(0, depth - 1)
        elif x == ',' and depth == 0:
            following = [t for t in stmt[k + 1:] if t not in ('*', '&')]
            if following and IDENT.match(following[0]):
                names.add(following[0])
    return names


def declared_name(stmt):
    """The name a namespace-scope declaration introduces, or None."""
    t = [x for x in stmt if x not in SPECIFIERS]
    while t and t[0] == 'template':
        depth, k = 0, 1
        while k < len(t):
            if t[k] == '<':
                depth += 1
            elif t[k] == '>':
                depth -= 1
                if depth == 0:
                    break
            k += 1
        t = t[k + 1:]
    if not t:
        return None
    if re.fullmatch(r'[A-Z][A-Z0-9_]+', t[0]) and len(t) > 1 and t[1] == '(':
        return None  # a macro's invocation (TEST_F, BENCHMARK), not a declaration
    if t[0] in ('struct', 'class', 'enum', 'union'):
        k = 1
        if k < len(t) and t[k] in ('class', 'struct'):
            k += 1
        return t[k] if k < len(t) and IDENT.match(t[k]) else None
    if t[0] == 'using':
        if len(t) > 2 and t[2] == '=':
            return t[1]
        # A using-declaration brings the last name of its path into this scope; the same
        # declaration in two files of a unit is no clash (see clashes()).
        return t[-1] + '@' + ''.join(t[1:]) if IDENT.match(t[-1]) else None
    if t[0] == 'typedef':
        return next((x for x in reversed(t) if IDENT.match(x)), None)
    depth, last = 0, None
    for k, x in enumerate(t):
        if x == '<':
            depth += 1
        elif x == '>':
            depth = max(0, depth - 1)
        elif depth == 0 and x in ('(', '=', '{', '[', ';'):
            break
        elif IDENT.match(x):
            last = 'operator' if k > 0 and t[k - 1] == 'operator' else x
    return last


def scan(path):
    """(file-local names, reasons the file must compile on its own, the namespaces its
    using-directives open).

    A name declared inside a namespace named after the file (kvtest::ellipse_test in
    ellipse_test.cpp) is that file's alone: no other file's code lies in that namespace,
    so it is kept qualified ("kvtest::ellipse_test::kPi") and meets only the same name of
    a file with the same stem. Names in other named namespaces are kept both bare and
    qualified: code of another file in an enclosing scope would see them."""
    stem = os.path.splitext(os.path.basename(path))[0]
    text = strip_comments_and_literals(open(path, encoding='utf-8', errors='replace').read())
    text = re.sub(r'\\\n', ' ', text)
    defined, undefined, code = set(), set(), []
    for line in text.split('\n'):
        s = line.strip()
        if s.startswith('#'):
            m = re.match(r'#\s*define\s+(\w+)', s)
            if m:
                defined.add(m.group(1))
            m = re.match(r'#\s*undef\s+(\w+)', s)
            if m:
                undefined.add(m.group(1))
            code.append('')
        else:
            code.append(line)
    alone = ['macro %s stays defined' % m for m in sorted(defined - undefined)]
    directives = set()
    toks = TOKEN.findall('\n'.join(code))
    # Qt's headers define these words away; a file that names something so, without
    # including Qt itself, would change meaning after a file that does.
    alone += ['names %s, which Qt defines as a macro' % w for w in ('slots', 'signals', 'foreach', 'forever')
              if w in toks]

    names = set()
    # Namespace scopes, innermost last: '' for an anonymous namespace, the label for a
    # named one, EXTERN for a linkage block; only namespace scopes are walked.
    scopes = []
    stmt = []

    def file_local(st):
        if not st or st[0] in ('extern', 'friend', 'namespace'):
            return False
        if scopes and scopes[-1] == '':
            return True
        head = st[:4]
        # Statics, namespace-scope constants (internal linkage) and types defined in a
        # source file all meet the other files of a unit; a function returning a
        # constant is no constant.
        variable = '(' not in (st[:st.index('=')] if '=' in st else st)
        return ('static' in head or (variable and ('constexpr' in head or st[0] == 'const'))
                or st[0] in ('struct', 'class', 'enum', 'union', 'using', 'typedef'))

    def qualified(found):
        path = '::'.join(x for x in scopes if x and x != EXTERN)
        if not path:
            return found
        qualified_names = {path + '::' + n for n in found}
        return qualified_names if stem in path.split('::') else found | qualified_names

    def is_forward_declaration(st):
        # Declaring a type again changes nothing, in one unit or in several.
        return len(st) == 2 and st[0] in ('struct', 'class', 'union')

    i = 0
    while i < len(toks):
        x = toks[i]
        if x == 'namespace':
            j, label = i + 1, []
            while j < len(toks) and toks[j] not in ('{', ';', '='):
                label.append(toks[j])
                j += 1
            if j < len(toks) and toks[j] == '{':
                scopes.append(''.join(label))
                i, stmt = j + 1, []
                continue
        if x == '{':
            if stmt and stmt[0] == 'extern' and all(t == '"' for t in stmt[1:]):
                # extern "C" { ... } opens a linkage block, not a body
                i, stmt = i + 1, []
                scopes.append(EXTERN)
                continue
            if file_local(stmt):
                names |= qualified(declared_names(stmt))
            depth, j = 1, i + 1
            while j < len(toks) and depth:
                if toks[j] == '{':
                    depth += 1
                elif toks[j] == '}':
                    depth -= 1
                j += 1
            i = j
            # After a class body or a braced initialiser the statement goes on to ';'.
            if not (stmt and (stmt[0] in ('struct', 'class', 'enum', 'union', 'template') and '(' not in stmt
                              or '=' in stmt)):
                stmt = []
            else:
                stmt.append('{}')
            continue
        if x == '}':
            if scopes:
                scopes.pop()
            i, stmt = i + 1, []
            continue
        if x == ';':
            if stmt[:2] == ['using', 'namespace']:
                directives.add(' '.join(stmt[2:]))
            elif file_local(stmt) and not is_forward_declaration(stmt):
                names |= qualified(declared_names(stmt))
            i, stmt = i + 1, []
            continue
        stmt.append(x)
        i += 1
    return names, alone, frozenset(directives)


def base_name(name):
    return name.split('@', 1)[0]


def clashes(names, others):
    """Whether two sets of file-local names meet: the same name, unless both bring it
    in by the same using-declaration."""
    by_base = collections.defaultdict(set)
    for n in names:
        by_base[base_name(n)].add(n)
    return any(m != n or '@' not in n for n in others for m in by_base.get(base_name(n), ()))


def relative(path, root):
    return os.path.relpath(path, root).replace(os.sep, '/')


def make_groups(files, root, batch):
    """Units of at most `batch` files in path order, no two sharing a file-local name.
    A using-directive stays in force for the rest of its unit, so files join one unit
    only when they open the same namespaces."""
    units, alone = [], []
    open_units = []  # [(names, members, directives)], the most recent units still filling
    for path in sorted(files, key=lambda p: relative(p, root)):
        names, reasons, directives = scan(path)
        if reasons:
            alone.append(path)
            continue
        home = next((u for u in open_units
                     if len(u[1]) < batch and u[2] == directives and not clashes(u[0], names)), None)
        if home is None:
            home = (set(), [], directives)
            units.append(home)
            open_units.append(home)
            del open_units[:-4]
        home[0].update(names)
        home[1].append(path)
    for u in units:
        if len(u[1]) == 1:
            alone.append(u[1][0])
    return [u[1] for u in units if len(u[1]) > 1], sorted(alone)


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def cmake_quote(path):
    return '"' + path.replace('\\', '/').replace('"', '\\"') + '"'


def include_line(member, root, renames):
    """The lines of a unit that include one member, with the renamed symbols defined
    around it."""
    stem = os.path.splitext(os.path.basename(member))[0]
    return (''.join('#define %s %s_%s\n' % (r, r, stem) for r in renames)
            + '#include "%s"\n' % relative(member, root)
            + ''.join('#undef %s\n' % r for r in renames))


def write(args):
    with open(args.sources, encoding='utf-8') as f:
        files = [line.strip() for line in f if line.strip().endswith('.cpp')]
    units, alone = make_groups(files, args.root, args.batch)
    os.makedirs(args.out, exist_ok=True)
    unit_paths = []
    for k, members in enumerate(units):
        unit = os.path.join(args.out, '%s_%d.cpp' % (args.target, k))
        # Relative includes keep the unit's text the same in every checkout, so the
        # compiler cache serves it across worktrees.
        body = ''.join(include_line(m, args.root, args.rename or []) for m in members)
        write_if_changed(unit, '// Generated by cmake/unity_groups.py: files compiled as one unit.\n' + body)
        unit_paths.append(unit)
    grouped = [m for members in units for m in members]
    listing = ['set(kv_unity_units', *('  ' + cmake_quote(p) for p in unit_paths), ')',
               'set(kv_unity_members', *('  ' + cmake_quote(p) for p in grouped), ')']
    write_if_changed(os.path.join(args.out, args.target + '.cmake'), '\n'.join(listing) + '\n')
    # Drop units of an earlier configuration that no longer exist.
    for stale in os.listdir(args.out):
        p = os.path.join(args.out, stale)
        if re.fullmatch(re.escape(args.target) + r'_\d+\.cpp', stale) and p not in unit_paths:
            os.remove(p)
    return 0


def check(args):
    problems = []
    units = sorted(os.path.join(d, f) for top in args.dirs
                   for d, _, files in os.walk(top) for f in files if f.endswith('.cpp'))
    for unit in units:
        with open(unit, encoding='utf-8') as f:
            members = re.findall(r'#include "([^"]+)"', f.read())
        owners = collections.defaultdict(list)
        opened = set()
        for m in members:
            names, reasons, directives = scan(os.path.join(args.root, m))
            problems += ['%s: %s (in %s)' % (m, r, unit) for r in reasons]
            opened.add(directives)
            for name in names:
                owners[base_name(name)].append((m, name))
        problems += ['%s: %s defined by %s' % (unit, name, ', '.join(m for m, _ in ms))
                     for name, ms in sorted(owners.items())
                     if any(clashes({a}, {b}) for i, (_, a) in enumerate(ms) for (_, b) in ms[i + 1:])]
        if len(opened) > 1:
            problems.append('%s: its files open different namespaces' % unit)
    for p in problems:
        print(p)
    if problems:
        print('These units were batched before the names above were written: '
              'configure the build folder again (cmake -S . -B <folder>) to rebatch them.')
    return 1 if problems else 0


SELF_TEST_CASES = [
    # (source, file-local names, must compile alone, namespaces opened)
    ('namespace { int Twice(int v) { return 2 * v; } }', {'Twice'}, False, set()),
    ('static double Sq(double v) { return v * v; }', {'Sq'}, False, set()),
    ('namespace { constexpr int IdleCursor = 18, PickCursor = 19; }', {'IdleCursor', 'PickCursor'}, False, set()),
    ('namespace { struct TRow { int A; }; using G = std::vector<TRow>; }', {'TRow', 'G'}, False, set()),
    ('namespace { template <class T> T Half(T v) { return v / 2; } }', {'Half'}, False, set()),
    ('namespace kv { constexpr double kTol = 1e-9; struct TLocal {}; }',
     {'kTol', 'TLocal', 'kv::kTol', 'kv::TLocal'}, False, set()),
    ('namespace kvtest::{stem} {\nnamespace { constexpr double kPi = 3.14; }\nstruct TFixture {};\nTEST(A, B) {}\n}',
     {'kvtest::{stem}::kPi', 'kvtest::{stem}::TFixture'}, False, set()),
    ('namespace kvtest { namespace { int Count; } }', {'Count', 'kvtest::Count'}, False, set()),
    ('struct TFwd;\nclass TOther;\nvoid Exported(int a, int b) {}\nvoid TFoo::Bar() { static int n = 0; }',
     set(), False, set()),
    ('extern "C" { int Entry(void) { return 0; } }', set(), False, set()),
    ('#define KV_SUFFIX _x\nint f();', set(), True, set()),
    ('#define KV_CELL(x) x\nint g();\n#undef KV_CELL', set(), False, set()),
    ('using namespace InfoGroup;\nnamespace { const char* kName = "a;b{"; }', {'kName'}, False, {'InfoGroup'}),
    ('namespace { // a comment with { and ;\nint Value = 1; /* } */ }', {'Value'}, False, set()),
    ('using kvtest::TAppTest;\nnamespace { TEST_F(TAppTest, Starts) { Start(); } }', {'TAppTest@kvtest::TAppTest'}, False, set()),
    ('const std::vector<int>& Table() { static const std::vector<int> slots = {1}; return slots; }',
     set(), True, set()),
]


def self_test():
    import tempfile
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for k, (source, names, alone, opened) in enumerate(SELF_TEST_CASES):
            path = os.path.join(folder, 'case%d.cpp' % k)
            source = source.replace('{stem}', 'case%d' % k)
            names = {n.replace('{stem}', 'case%d' % k) for n in names}
            with open(path, 'w', encoding='utf-8') as f:
                f.write(source)
            got_names, reasons, directives = scan(path)
            if (got_names, bool(reasons), set(directives)) != (names, alone, opened):
                failures += 1
                print('case %d: %r gives %r, %r, %r' % (k, source, got_names, reasons, set(directives)))
        # Two files sharing a name never meet in one unit; the others fill it, and so do
        # files that keep the same name in namespaces of their own. Two files of the same
        # stem share their namespace: the second goes to another unit.
        names = ('a.cpp', 'b.cpp', 'c.cpp', 'd.cpp', 'e.cpp', 'f.cpp', 'g/f.cpp')
        texts = ('namespace { int Deg; }', 'namespace { int Deg; }', 'using kv::T;', 'using kv::T;',
                 'namespace kvtest::e { namespace { int Deg; } }', 'namespace kvtest::f { namespace { int Deg; } }',
                 'namespace kvtest::f { namespace { int Deg; } }')
        shared = [os.path.join(folder, n) for n in names]
        os.makedirs(os.path.join(folder, 'g'), exist_ok=True)
        for path, text in zip(shared, texts):
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        units, alone = make_groups(shared, folder, 8)
        expected = [sorted([shared[0], shared[2], shared[3], shared[4], shared[5]]), sorted([shared[1], shared[6]])]
        if sorted(map(sorted, units)) != expected or alone:
            failures += 1
            print('grouping gives', units, alone)
    print('%d of %d cases wrong' % (failures, len(SELF_TEST_CASES) + 1))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest='command', required=True)
    w = sub.add_parser('write')
    w.add_argument('--target', required=True)
    w.add_argument('--root', required=True)
    w.add_argument('--batch', type=int, required=True)
    w.add_argument('--sources', required=True)
    w.add_argument('--out', required=True)
    w.add_argument('--rename', action='append')
    c = sub.add_parser('check')
    c.add_argument('--root', required=True)
    c.add_argument('dirs', nargs='+')
    sub.add_parser('self-test')
    args = parser.parse_args()
    if args.command == 'self-test':
        return self_test()
    return write(args) if args.command == 'write' else check(args)


if __name__ == '__main__':
    sys.exit(main())
