#!/usr/bin/env python3
"""Apply the mechanical part of the restructure to a work tree.

    python3 tools/restructure/apply.py [ROOT]     (ROOT defaults to the current folder)

Steps, each idempotent and tolerant of files and names it does not find:
  1. rename identifiers on token boundaries in src/, tests/ and bench/ (names.tsv), scoped by window,
     never inside a string that holds a stored name (guard list);
  2. move files with `git mv` (moves.tsv), rewriting #include lines of moved headers;
  3. place the new files of tools/restructure/new/ when present (the first run placed SettingsKeys.h and its test; they now live in src/core and tests/core);
  4. write every CMakeLists.txt with explicit source lists, one library per folder, links from the includes;
  5. write docs/glossary.md from names.tsv;
  6. report what is left: old-style names still found, layer violations (tools/restructure/report.txt).
"""
import os, re, subprocess, sys, glob, shutil
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
QT_INC = next((p for p in ('/usr/include/x86_64-linux-gnu/qt6', '/usr/include/qt6', '/usr/include/aarch64-linux-gnu/qt6')
               if os.path.isdir(p)), None)
CODE_EXT = ('.cpp', '.h', '.ui', '.txt', '.cmake', '.qrc')
OLD_GREP = re.compile(r'TFrm|TJH_|TOLE|TPage|Tfrm|spSkin|DBGridEh')
report = []


def log(*a):
    print(*a)
    report.append(' '.join(str(x) for x in a))


def read_tsv(name):
    rows = []
    with open(os.path.join(HERE, name), encoding='utf-8') as f:
        header = f.readline()
        for line in f:
            line = line.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            rows.append(line.split('\t'))
    return rows


def tree_files(*tops):
    out = []
    for top in tops:
        base = os.path.join(ROOT, top)
        for dp, dn, fn in os.walk(base):
            dn[:] = [d for d in dn if not d.startswith('.') and d != 'build']
            for n in fn:
                out.append(os.path.relpath(os.path.join(dp, n), ROOT))
    return sorted(out)


# ---------------------------------------------------------------- guard list

def stored_names():
    """Names stored files rely on: they never change, in any string."""
    guard = set()
    p = os.path.join(HERE, 'guard.txt')
    if os.path.exists(p):
        for line in open(p, encoding='utf-8'):
            line = line.split('#', 1)[0].strip()
            if line:
                guard.add(line)
    # every string of the settings-keys header and of the layout-files table (the tree's, or ours before placing)
    heads = [os.path.join(ROOT, r) for r in tree_files('src') if os.path.basename(r) == 'SettingsKeys.h']
    heads += glob.glob(os.path.join(HERE, 'new', '**', 'SettingsKeys.h'), recursive=True)
    for p in heads:
        guard |= set(re.findall(r'"([^"\\]+)"', open(p, encoding='utf-8').read()))
    # table and column names of the schema
    for rel in tree_files('src'):
        if os.path.basename(rel) == 'Schema.cpp':
            text = open(os.path.join(ROOT, rel), encoding='utf-8').read()
            guard |= set(re.findall(r'\b[A-Za-z_][A-Za-z0-9_]*\b', ' '.join(re.findall(r'"([^"]*)"', text))))
    return guard


# ---------------------------------------------------------------- names

class Mapping:
    def __init__(self, old, new, kind, where, meaning):
        self.old, self.new, self.kind, self.where, self.meaning = old, new, kind, where, meaning

    @property
    def object_name(self):
        # a control held as a member m_x carries the object name x
        if self.new.startswith('m_'):
            n = self.new[2:]
            return n[:1].lower() + n[1:]
        return self.new


def load_names(guard):
    maps = []
    for r in read_tsv('names.tsv'):
        r += [''] * (5 - len(r))
        old, new, kind, where, meaning = r[:5]
        if not old or not new or old == new:
            continue
        if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', new):
            log(f'refused (not an identifier): {old} -> {new}')
            continue
        maps.append(Mapping(old, new, kind, where or '*', meaning))
    return maps


def scope_files(files, scope, alias=None):
    """Files a scoped name applies to, with a rank: 3 the window's own files, 2 those including its
    generated form, 1 those naming the window class."""
    ranks = {}
    if scope == '*':
        return None
    # after a first run the window has its new class name: the scope follows it
    names = [scope] + ([alias] if alias else [])
    alt = '|'.join(re.escape(n) for n in names)
    incl = re.compile(r'#include\s*[<"]ui_(?:' + alt + r')\.h[>"]')
    token = re.compile(r'\b(?:' + alt + r')\b')
    for rel, text in files.items():
        stem = os.path.splitext(os.path.basename(rel))[0]
        if any(stem == n or (stem.startswith(n) and stem[len(n):] in
                             ('Entry', 'Fields', 'Commands', 'Rights', 'Status', 'ToolBar')) for n in names):
            ranks[rel] = 3
        elif incl.search(text):
            ranks[rel] = 2
        elif token.search(text):
            ranks[rel] = 1
    return ranks


OBJECT_CONTEXT = re.compile(r'^\s*<<|\btrigger\(|setObjectName|findChild|objectName|\bname\(|\bname\s*=|[bB]utton\(|ui->|QStringLiteral\("[^"]*"\)\s*:\s*$')
STRING_RE = re.compile(r'R"(?P<d>[^(\s]*)\((?:.|\n)*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
TOKEN_RE = re.compile(r'\b[A-Za-z_][A-Za-z0-9_]*\b')


def rename_in_code(text, table, guard, substr):
    """Replace tokens outside strings; a whole string equal to a mapped name (an object name) too,
    unless it is a stored name. Includes are handled by the move step."""
    out, pos = [], 0

    def sub_tokens(chunk):
        def one(m):
            t = m.group(0)
            if t in table:
                return table[t]
            return substr(t)
        return TOKEN_RE.sub(one, chunk)

    for m in STRING_RE.finditer(text):
        out.append(sub_tokens(text[pos:m.start()]))
        s = m.group(0)
        line_start = text.rfind('\n', 0, m.start()) + 1
        is_include = text[line_start:m.start()].lstrip().startswith('#include')
        inner = s[1:-1]
        # only where a string names an object: the same text elsewhere may be data ("N1" is also a product code)
        object_context = (OBJECT_CONTEXT.search(text[line_start:m.start()]) or OLD_GREP.search(s)
                          or 'QTest::newRow' in text[line_start:m.start()])
        if (not is_include and object_context and s.startswith('"') and inner in table and inner not in guard
                and inner in table.object_names):
            s = '"' + table.object_names.get(inner, table[inner]) + '"'
        out.append(s)
        pos = m.end()
    out.append(sub_tokens(text[pos:]))
    return ''.join(out)


UI_STRING_RE = re.compile(r'<string(?:\s[^>]*)?/>|<string(?:\s[^>]*)?>.*?</string>', re.S)


def rename_in_ui(text, table, guard, substr):
    """A form: names in attributes and elements, never the captions inside <string>."""
    out, pos = [], 0
    def sub_tokens(chunk):
        def one(m):
            t = m.group(0)
            if t in table:
                return table.object_names.get(t, table[t])
            return substr(t)
        return TOKEN_RE.sub(one, chunk)
    for m in UI_STRING_RE.finditer(text):
        out.append(sub_tokens(text[pos:m.start()]))
        out.append(m.group(0))
        pos = m.end()
    out.append(sub_tokens(text[pos:]))
    return ''.join(out)


class Table(dict):
    pass


def rename_all(maps, guard):
    files = {}
    for rel in tree_files('src', 'tests', 'bench'):
        if rel.endswith(('.cpp', '.h', '.ui')):
            files[rel] = open(os.path.join(ROOT, rel), encoding='utf-8').read()
    # class names also rename as parts of longer names (ui_TFrmHK, TFrmHKTest)
    class_maps = sorted([m for m in maps if m.kind == 'class'], key=lambda m: -len(m.old))
    class_re = re.compile('|'.join(re.escape(m.old) for m in class_maps)) if class_maps else None
    class_new = {m.old: m.new for m in class_maps}

    def substr(t):
        if class_re and class_re.search(t):
            return class_re.sub(lambda m: class_new[m.group(0)], t)
        return t

    # a name that becomes the same in every window it appears in is renamed everywhere
    by_old = defaultdict(set)
    for m in maps:
        by_old[m.old].add(m.new)
    for m in maps:
        if m.kind == 'control' and len(by_old[m.old]) == 1:
            m.where_used = m.where
            m.where = '*'
    scoped = defaultdict(list)  # old -> [(mapping, ranks or None)]
    scope_cache = {}
    for m in maps:
        if m.where not in scope_cache:
            alias = class_new.get(m.where)
            if not alias:
                # a unit named after its class (TFrm_shopmanageToolBar -> MainWindowToolBar)
                alias = substr(m.where) if m.where != '*' else None
            scope_cache[m.where] = scope_files(files, m.where, alias if alias != m.where else None)
        scoped[m.old].append((m, scope_cache[m.where]))
    ambiguous = defaultdict(set)
    changed = 0
    for rel, text in files.items():
        table = Table()
        table.object_names = {}
        table.code_only = set()
        present = set(TOKEN_RE.findall(text))
        for old, cands in scoped.items():
            if old not in present:
                continue
            best, best_rank = [], -1
            for m, ranks in cands:
                r = 0 if ranks is None else ranks.get(rel, -1)
                if r < 0:
                    continue
                if r > best_rank:
                    best, best_rank = [m], r
                elif r == best_rank:
                    best.append(m)
            if not best:
                continue
            news = {m.new for m in best}
            if len(news) > 1:
                ambiguous[old].add(rel)
                continue
            table[old] = best[0].new
            if best[0].kind == 'control':
                table.object_names[old] = best[0].object_name
        if rel.endswith('.ui'):
            new_text = rename_in_ui(text, table, guard, substr)
        else:
            new_text = rename_in_code(text, table, guard, substr)
        if new_text != text:
            with open(os.path.join(ROOT, rel), 'w', encoding='utf-8') as f:
                f.write(new_text)
            changed += 1
    log(f'renamed identifiers in {changed} files')
    for old, rels in sorted(ambiguous.items()):
        log(f'ambiguous (left as is): {old} in {", ".join(sorted(rels))}')


# ---------------------------------------------------------------- moves

def git(*args, check=True):
    return subprocess.run(['git', '-C', ROOT] + list(args), check=check, capture_output=True, text=True)


def apply_moves():
    moves = [(a, b) for a, b, *_ in read_tsv('moves.tsv')]
    moved = 0
    new_base = {}
    for old, new in moves:
        src, dst = os.path.join(ROOT, old), os.path.join(ROOT, new)
        if os.path.basename(old) != os.path.basename(new):
            new_base[os.path.basename(old)] = os.path.basename(new)
        if not os.path.exists(src) or os.path.abspath(src) == os.path.abspath(dst):
            continue
        if os.path.exists(dst):
            log(f'not moved (target exists): {old} -> {new}')
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        r = git('mv', old, new, check=False)
        if r.returncode != 0:
            shutil.move(src, dst)
        moved += 1
    # empty folders left behind
    for top in ('src', 'tests'):
        for dp, dn, fn in sorted(os.walk(os.path.join(ROOT, top)), key=lambda x: -len(x[0])):
            rest = [f for f in os.listdir(dp)]
            if rest == ['CMakeLists.txt']:
                git('rm', '-q', '-f', os.path.relpath(os.path.join(dp, 'CMakeLists.txt'), ROOT), check=False)
                if os.path.exists(os.path.join(dp, 'CMakeLists.txt')):
                    os.remove(os.path.join(dp, 'CMakeLists.txt'))
            if os.path.isdir(dp) and not os.listdir(dp):
                os.rmdir(dp)
    log(f'moved {moved} files')
    # includes of renamed files (by base name; every library exports its folder)
    if new_base:
        pat = re.compile(r'(#include\s*")(ui_)?([^"/]+)(")')
        for rel in tree_files('src', 'tests', 'bench'):
            if not rel.endswith(('.cpp', '.h')):
                continue
            p = os.path.join(ROOT, rel)
            text = open(p, encoding='utf-8').read()
            def one(m):
                ui, name = m.group(2) or '', m.group(3)
                if ui:
                    stem = name[:-2] if name.endswith('.h') else name
                    n2 = new_base.get(stem + '.ui')
                    return m.group(1) + ui + (n2[:-3] + '.h' if n2 else name) + m.group(4)
                return m.group(1) + new_base.get(name, name) + m.group(4)
            t2 = pat.sub(one, text)
            if t2 != text:
                open(p, 'w', encoding='utf-8').write(t2)


def apply_fixups():
    """The few spots a token rename cannot reach (a name built from a number), as literal replacements
    in the moved files; a text not found is passed over."""
    p = os.path.join(HERE, 'fixups.tsv')
    if not os.path.exists(p):
        return
    done = 0
    for row in read_tsv('fixups.tsv'):
        if len(row) < 3:
            continue
        rel, old, new = row[:3]
        f = os.path.join(ROOT, rel)
        if not os.path.exists(f):
            continue
        text = open(f, encoding='utf-8').read()
        if old in text:
            open(f, 'w', encoding='utf-8').write(text.replace(old, new))
            done += 1
        elif new not in text:
            log(f'fixup not applied (text not found): {rel}: {old}')
    log(f'applied {done} fixups')


def place_new_files():
    base = os.path.join(HERE, 'new')
    placed = 0
    for dp, dn, fn in os.walk(base):
        for n in fn:
            src = os.path.join(dp, n)
            rel = os.path.relpath(src, base)
            if rel.endswith('.append'):
                # lines a file of the tree gets once (a test in its folder's list)
                dst = os.path.join(ROOT, rel[:-len('.append')])
                add = open(src, encoding='utf-8').read()
                cur = open(dst, encoding='utf-8').read() if os.path.exists(dst) else ''
                key = add.strip().split()[0]   # e.g. "kavanto_add_test(test_stored_names"
                if key not in cur:
                    write(dst, cur + ('' if cur.endswith('\n') or not cur else '\n') + add)
                    placed += 1
                continue
            dst = os.path.join(ROOT, rel)
            if os.path.exists(dst) and open(dst, 'rb').read() == open(src, 'rb').read():
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst)
            git('add', rel, check=False)
            placed += 1
    log(f'placed {placed} new files')


# ---------------------------------------------------------------- CMake

QT_MODULES = {}
if QT_INC:
    for mod in ('Core', 'Gui', 'Widgets', 'Sql', 'Network', 'PrintSupport', 'Charts', 'Test'):
        d = os.path.join(QT_INC, 'Qt' + mod)
        if os.path.isdir(d):
            for h in os.listdir(d):
                QT_MODULES.setdefault(h, mod)
EXTERNAL = {'gmpxx.h': 'PkgConfig::GMPXX', 'gmp.h': 'PkgConfig::GMPXX', 'sqlite3.h': 'PkgConfig::SQLITE3',
            'xlsxwriter.h': 'PkgConfig::XLSXWRITER', 'unzip.h': 'PkgConfig::MINIZIP', 'zip.h': 'PkgConfig::MINIZIP',
            'freexl.h': 'PkgConfig::FREEXL'}
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


UI_HEADER_RE = re.compile(r'<header[^>]*>([^<]+)</header>')


def includes_of(f):
    text = open(os.path.join(ROOT, f), encoding='utf-8').read()
    if f.endswith('.ui'):
        return UI_HEADER_RE.findall(text)
    return INCLUDE_RE.findall(text)


def lib_name(folder):
    parts = folder.split('/')[1:]
    return 'kavanto_' + '_'.join(parts)


def qt_module(inc):
    if '/' in inc:
        top = inc.split('/')[0]
        if top.startswith('Qt'):
            return top[2:]
    return QT_MODULES.get(inc)


def analyse(folder_files):
    """For each folder: project headers it includes (by folder), Qt modules and externals, split into
    those its headers need (public) and those only its sources need (private)."""
    owner = {}
    for folder, files in folder_files.items():
        for f in files:
            b = os.path.basename(f)
            if b.endswith('.h'):
                owner[b] = folder
            if b.endswith('.ui'):
                owner['ui_' + b[:-3] + '.h'] = folder
    info = {}
    for folder, files in folder_files.items():
        pub, priv = set(), set()
        for f in files:
            if not f.endswith(('.cpp', '.h', '.ui')):
                continue
            # a form's custom widgets are included by its generated header, which tests include too
            target = pub if f.endswith(('.h', '.ui')) else priv
            for inc in includes_of(f):
                b = os.path.basename(inc)
                if b in owner and owner[b] != folder:
                    target.add(('lib', owner[b]))
                elif qt_module(inc):
                    target.add(('qt', qt_module(inc)))
                elif b in EXTERNAL or inc in EXTERNAL:
                    target.add(('ext', EXTERNAL.get(b) or EXTERNAL[inc]))
                elif inc.startswith('minizip/'):
                    target.add(('ext', 'PkgConfig::MINIZIP'))
        priv -= pub
        info[folder] = (pub, priv)
    return info, owner


def link_items(items, libname):
    out = []
    for kind, v in sorted(items):
        if kind == 'lib':
            out.append(libname(v))
        elif kind == 'qt':
            out.append('Qt6::' + v)
        else:
            out.append(v)
    return out


def write_src_cmake():
    folders = defaultdict(list)
    for rel in tree_files('src'):
        if rel.endswith(('.cpp', '.h', '.ui')):
            folders[os.path.dirname(rel)].append(rel)
    info, owner = analyse(folders)
    # engine folders may not show widgets; report what they reach
    for folder, (pub, priv) in sorted(info.items()):
        mods = {v for k, v in pub | priv if k == 'qt'}
        if folder.startswith('src/engine') and mods & {'Widgets', 'Charts', 'PrintSupport'}:
            log(f'layer: {folder} includes widgets ({", ".join(sorted(mods))})')
        if folder.startswith(('src/ui', 'src/app')) and 'Sql' in mods:
            log(f'layer: {folder} includes QtSql headers')
        if folder.startswith(('src/ui', 'src/app')):
            for k, v in pub | priv:
                if k == 'lib' and v == 'src/engine/db':
                    log(f'layer: {folder} includes the SQL helpers of src/engine/db')
    # the top list
    tops = []
    order = ['src/core', 'src/engine', 'src/excel', 'src/sms', 'src/desktop', 'src/ui', 'src/app']
    all_folders = sorted(folders)
    for f in all_folders:
        if f == 'src':
            continue
    lines = ['# Generated by tools/restructure/apply.py: one library per folder, sources listed.']
    ordered = sorted(all_folders, key=lambda f: (next((i for i, o in enumerate(order) if f.startswith(o)), 99), f))
    for f in ordered:
        lines.append(f'add_subdirectory({os.path.relpath(f, "src")})')
    # remove stale CMakeLists of folders now without sources
    for rel in tree_files('src'):
        if os.path.basename(rel) == 'CMakeLists.txt' and os.path.dirname(rel) not in folders and rel != 'src/CMakeLists.txt':
            git('rm', '-q', '-f', rel, check=False)
            if os.path.exists(os.path.join(ROOT, rel)):
                os.remove(os.path.join(ROOT, rel))
    # folders between src and a library folder (src/engine, src/ui) get a list of their own
    parents = defaultdict(set)
    for f in ordered:
        parts = f.split('/')
        for i in range(2, len(parts)):
            parents['/'.join(parts[:i])].add('/'.join(parts[:i + 1]))
    top_subdirs = []
    for f in ordered:
        first = '/'.join(f.split('/')[:2])
        if first not in top_subdirs:
            top_subdirs.append(first)
    write(os.path.join(ROOT, 'src/CMakeLists.txt'),
          '# Generated by tools/restructure/apply.py.\n' +
          ''.join(f'add_subdirectory({os.path.relpath(d, "src")})\n' for d in top_subdirs))
    for parent, children in parents.items():
        if parent in folders:
            continue
        kids = sorted(children, key=lambda f: ordered.index(f) if f in ordered else 0)
        write(os.path.join(ROOT, parent, 'CMakeLists.txt'),
              '# Generated by tools/restructure/apply.py.\n' +
              ''.join(f'add_subdirectory({os.path.basename(k)})\n' for k in kids))
    for folder, files in folders.items():
        name = lib_name(folder)
        pub, priv = info[folder]
        files = sorted(os.path.basename(f) for f in files)
        exe_files = []
        if folder == 'src/app':
            exe_files = [f for f in files if f.startswith(('main.', 'StartUp.'))]
            files = [f for f in files if f not in exe_files]
        has_ui = any(f.endswith('.ui') for f in files)
        out = ['# Generated by tools/restructure/apply.py: sources listed, links from the includes.']
        # the resources go with the library that initialises them
        extra = ['${CMAKE_SOURCE_DIR}/resources/resources.qrc'] if any(
            'Q_INIT_RESOURCE(resources)' in open(os.path.join(folder, f), encoding='utf-8').read()
            for f in files if f.endswith('.cpp')) else []
        out.append(f'add_library({name} STATIC')
        out += [f'  {f}' for f in files + extra]
        out.append(')')
        out.append(f'target_include_directories({name} PUBLIC ${{CMAKE_CURRENT_SOURCE_DIR}})')
        foreign = sorted({owner[os.path.basename(i)] for f in files if f.endswith(('.cpp', '.h'))
                          for i in includes_of(os.path.join(folder, f))
                          if os.path.basename(i).startswith('ui_') and owner.get(os.path.basename(i), folder) != folder})
        if foreign:
            log(f'hand work: {folder} includes the forms of {", ".join(foreign)}')
            out.append('# Forms of other folders this one still reaches into (to be replaced by interfaces).')
            dirs = ';'.join('${CMAKE_SOURCE_DIR}/' + d for d in foreign)
            out.append(f'set_target_properties({name} PROPERTIES AUTOUIC_SEARCH_PATHS "{dirs}")')
        if has_ui:
            out.append('# The generated form headers, so tests can reach a window\'s controls.')
            out.append(f'target_include_directories({name} PUBLIC ${{CMAKE_CURRENT_BINARY_DIR}}/{name}_autogen/include)')
        lp = link_items(pub, lib_name)
        lv = link_items(priv, lib_name)
        if not lp and not lv:
            lp = ['Qt6::Core']
        if lp:
            out.append(f'target_link_libraries({name} PUBLIC {" ".join(lp)})')
        if lv:
            out.append(f'target_link_libraries({name} PRIVATE {" ".join(lv)})')
        if exe_files:
            exe_links = {name}
            for f in exe_files:
                if f.endswith(('.cpp', '.h')):
                    for inc in INCLUDE_RE.findall(open(os.path.join(ROOT, folder, f), encoding='utf-8').read()):
                        b = os.path.basename(inc)
                        if b in owner and owner[b] != folder:
                            exe_links.add(lib_name(owner[b]))
                        elif qt_module(inc):
                            exe_links.add('Qt6::' + qt_module(inc))
            out.append('')
            out.append('# The program entry.')
            out.append(f'add_executable(kavanto {" ".join(exe_files)})')
            out.append(f'target_link_libraries(kavanto PRIVATE {" ".join(sorted(exe_links))})')
        # what includes cannot tell (a library found by path, resources): kept beside the tool
        extra_cmake = os.path.join(HERE, 'cmake-extra', folder + '.cmake')
        if os.path.exists(extra_cmake):
            out.append('')
            out.append(open(extra_cmake, encoding='utf-8').read().rstrip('\n'))
        write(os.path.join(ROOT, folder, 'CMakeLists.txt'), '\n'.join(out) + '\n')
    return folders, owner


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path) and open(path, encoding='utf-8').read() == text:
        return
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


# Helper libraries outside src/ that tests link by their headers.
TOOL_LIBS = {'ReportFixture.h': 'kavanto_report_fixture'}

TEST_CALL = re.compile(r'kavanto_add_test\((\w+)(.*?)\)', re.S)


def libs_for(files, owner, exclude_folder=None):
    libs = set()
    for f in files:
        p = os.path.join(ROOT, f)
        if not os.path.exists(p) or not f.endswith(('.cpp', '.h')):
            continue
        for inc in INCLUDE_RE.findall(open(p, encoding='utf-8').read()):
            b = os.path.basename(inc)
            if b in owner and owner[b].startswith('src/'):
                libs.add(lib_name(owner[b]))
            elif b in TOOL_LIBS:
                libs.add(TOOL_LIBS[b])
            elif b in EXTERNAL:
                libs.add(EXTERNAL[b])
            elif inc.startswith('minizip/'):
                libs.add('PkgConfig::MINIZIP')
            elif qt_module(inc) and qt_module(inc) not in ('Core', 'Test'):
                libs.add('Qt6::' + qt_module(inc))
    return sorted(libs)


def write_test_cmake(owner):
    """Rewrites the LIBS of every kavanto_add_test from its sources' includes; lists the areas."""
    areas = []
    for rel in tree_files('tests'):
        if os.path.basename(rel) != 'CMakeLists.txt' or rel == 'tests/CMakeLists.txt':
            continue
        folder = os.path.dirname(rel)
        text = open(os.path.join(ROOT, rel), encoding='utf-8').read()
        if 'kavanto_add_test' not in text:
            continue
        areas.append(folder)

        def one(m):
            name, body = m.group(1), m.group(2)
            srcs = body.split('LIBS')[0].split()
            libs = libs_for([os.path.join(folder, s) for s in srcs], owner)
            return f'kavanto_add_test({name} {" ".join(srcs)}\n  LIBS {" ".join(libs)})'
        t2 = TEST_CALL.sub(one, text)
        write(os.path.join(ROOT, rel), t2)
    # test areas by folder, nested; the top file lists them instead of a glob
    top = os.path.join(ROOT, 'tests/CMakeLists.txt')
    text = open(top, encoding='utf-8').read()
    listing = '# Test areas (generated by tools/restructure/apply.py).\n' + ''.join(
        f'add_subdirectory({os.path.relpath(a, "tests")})\n' for a in sorted(areas))
    text = re.sub(r'file\(GLOB TEST_AREAS.*?endforeach\(\)\n', listing, text, flags=re.S)
    text = re.sub(r'# Test areas \(generated.*?(?=\n\n|\Z)', listing.rstrip('\n'), text, flags=re.S)
    # test support: its libraries from its includes
    sup = [f for f in tree_files('tests/support') if f.endswith(('.cpp', '.h'))]
    if sup:
        libs = libs_for(sup, owner)
        text = re.sub(r'target_link_libraries\(kavanto_testsupport PUBLIC [^)]*\)',
                      f'target_link_libraries(kavanto_testsupport PUBLIC {" ".join(libs)} Qt6::Test Qt6::Widgets)', text)
    write(top, text)


def write_bench_cmake(owner):
    p = os.path.join(ROOT, 'bench/CMakeLists.txt')
    if not os.path.exists(p):
        return
    text = open(p, encoding='utf-8').read()
    srcs = [f for f in tree_files('bench') if f.endswith(('.cpp', '.h'))]
    libs = libs_for(srcs, owner)
    text = re.sub(r'target_link_libraries\(kavanto-bench PRIVATE [^)]*\)',
                  f'target_link_libraries(kavanto-bench PRIVATE {" ".join(libs)})', text)
    write(p, text)


def write_root_cmake():
    p = os.path.join(ROOT, 'CMakeLists.txt')
    text = open(p, encoding='utf-8').read()
    if 'XLSXWRITER' not in text:
        text = text.replace('pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)\n',
                            'pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)\n'
                            'pkg_check_modules(GMPXX REQUIRED IMPORTED_TARGET gmpxx)\n'
                            'pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)\n'
                            'pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)\n'
                            'pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)\n')
    write(p, text)


# ---------------------------------------------------------------- glossary and report

def write_glossary(maps):
    kinds = [('class', 'Windows and classes'), ('file', 'Files'), ('control', 'Controls and form objects'),
             ('handler', 'Handlers'), ('member', 'Members'), ('function', 'Functions')]
    out = ['# Glossary: the old program\'s names', '',
           'For readers who know the old Windows program: each old window, control, handler and member name '
           'and the name it has here. Generated from `tools/restructure/names.tsv`; edit that table, not this page.', '']
    for kind, title in kinds:
        rows = [m for m in maps if m.kind == kind or (kind == 'member' and m.kind.startswith('member'))]
        if not rows:
            continue
        out += [f'## {title}', '', '| old name | new name | where | meaning |', '|---|---|---|---|']
        for m in sorted(rows, key=lambda m: (m.where, m.old.lower())):
            w = getattr(m, 'where_used', m.where)
            out.append(f'| `{m.old}` | `{m.new}` | {w if w != "*" else ""} | {m.meaning} |')
        out.append('')
    rest = [m for m in maps if m.kind not in {k for k, _ in kinds} and not m.kind.startswith('member')]
    if rest:
        out += ['## Other names', '', '| old name | new name | kind | where | meaning |', '|---|---|---|---|---|']
        for m in rest:
            out.append(f'| `{m.old}` | `{m.new}` | {m.kind} | {m.where} | {m.meaning} |')
        out.append('')
    write(os.path.join(ROOT, 'docs/glossary.md'), '\n'.join(out))
    git('add', 'docs/glossary.md', check=False)


def leftovers():
    found = defaultdict(set)
    for rel in tree_files('src', 'tests', 'bench'):
        try:
            text = open(os.path.join(ROOT, rel), encoding='utf-8').read()
        except (UnicodeDecodeError, IsADirectoryError):
            continue
        for t in set(TOKEN_RE.findall(text)):
            if OLD_GREP.search(t):
                found[t].add(rel)
    for t in sorted(found):
        log(f'unmapped old-style name: {t} ({", ".join(sorted(found[t])[:3])}{" …" if len(found[t]) > 3 else ""})')
    return found


LAYOUT_ROOTS = ('src/core', 'src/engine/', 'src/excel', 'src/sms', 'src/desktop', 'src/ui/', 'src/app')


def unplaced():
    for rel in tree_files('src'):
        if rel.endswith(('.cpp', '.h', '.ui')) and not rel.startswith(LAYOUT_ROOTS):
            log(f'not placed (add it to moves.tsv): {rel}')


def main():
    os.chdir(ROOT)
    guard = stored_names()
    maps = load_names(guard)
    refused = [m for m in maps if m.old in guard and m.kind in ('file',)]
    for m in refused:
        log(f'refused (stored name): {m.old} -> {m.new}')
    maps = [m for m in maps if m not in refused]
    for m in maps:
        if m.old in guard:
            log(f'stored name kept in strings: "{m.old}" (the identifier becomes {m.new})')
    rename_all(maps, guard)
    apply_moves()
    apply_fixups()
    place_new_files()
    write_root_cmake()
    folders, owner = write_src_cmake()
    write_test_cmake(owner)
    write_bench_cmake(owner)
    write_glossary(maps)
    git('add', '-A', 'src', 'tests', 'bench', 'docs', 'CMakeLists.txt', check=False)
    unplaced()
    left = leftovers()
    with open(os.path.join(ROOT, 'restructure-report.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(report) + '\n')
    print(f'{len(left)} old-style names left; report in restructure-report.txt')


if __name__ == '__main__':
    main()
