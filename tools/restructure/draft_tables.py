#!/usr/bin/env python3
"""Draft names.tsv and moves.tsv from the tree (run once; the tables are then curated by hand).

Usage: draft_tables.py ROOT   (writes names.draft.tsv and moves.draft.tsv beside this file)"""
import os, re, sys, glob
import xml.etree.ElementTree as ET
sys.path.insert(0, os.path.dirname(__file__))
from captions import PHRASES
import common as C

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
HERE = os.path.dirname(os.path.abspath(__file__))

SUFFIX = {'QPushButton': 'Button', 'QToolButton': 'Button', 'QLabel': 'Label', 'QComboBox': 'Box',
          'QLineEdit': 'Edit', 'QPlainTextEdit': 'Text', 'QDateEdit': 'DateEdit', 'QCheckBox': 'Check',
          'QRadioButton': 'Option', 'QGroupBox': 'Group', 'DataGrid': 'Grid', 'QWidget': 'Panel',
          'QFrame': 'Panel', 'QTreeWidget': 'Tree', 'QProgressBar': 'Progress', 'SeriesChart': 'Chart',
          'QMenu': 'Menu', '': 'Action', 'QMenuBar': 'MenuBar', 'QToolBar': 'ToolBar', 'QStatusBar': 'StatusBar',
          'QStackedWidget': 'Pages', 'QSplitter': 'Splitter'}

def camel(words, suffix=''):
    parts = re.split(r'[^A-Za-z0-9]+', words.strip())
    parts = [p for p in parts if p]
    if not parts:
        return ''
    s = parts[0].lower() + ''.join(p[:1].upper() + p[1:] for p in parts[1:])
    if suffix and not s.lower().endswith(suffix.lower()):
        s += suffix
    return s

def caption_words(cap):
    c = re.sub(r'\((F\d+|Enter|ESC|Esc)\)', '', cap or '')
    c = re.sub(r'（必填）|\(必填\)', '', c).strip()
    c = re.sub(r'[:：]$', '', c).strip()
    if c in PHRASES:
        return PHRASES[c]
    return None

def ui_objects():
    out = []
    for f in sorted(glob.glob(os.path.join(ROOT, 'src/**/*.ui'), recursive=True)):
        stem = os.path.basename(f)[:-3]
        tree = ET.parse(f)
        prev_label = None
        for el in tree.iter():
            if el.tag == 'layout' and el.get('name') and C.GREP_OLD.search(el.get('name')):
                out.append((stem, 'layout', el.get('name'), '', None))
                continue
            if el.tag not in ('widget', 'action') or not el.get('name'):
                continue
            cap = ''
            for p in el.findall('property'):
                if p.get('name') in ('text', 'title', 'windowTitle'):
                    s = p.find('string')
                    if s is not None and s.text:
                        cap = s.text
            cls = el.get('class', '')
            out.append((stem, cls, el.get('name'), cap, prev_label if not cap else None))
            if cls == 'QLabel' and cap:
                prev_label = cap
            elif cls not in ('QLabel',):
                prev_label = None if cap else prev_label
    return out

def main():
    rows = []
    classes = C.CLASSES
    for old, (new, meaning) in classes.items():
        rows.append((old, new, 'class', '*', meaning))
    seen = {}
    for stem, cls, name, cap, label in ui_objects():
        if name == stem or name in classes:
            continue
        if not C.old_style(name):
            continue
        key = (stem, name)
        if key in seen:
            continue
        words = caption_words(cap) if cap else (caption_words(label) if label else None)
        over = C.CONTROL_OVERRIDES.get((stem, name)) or C.CONTROL_OVERRIDES.get(('*', name))
        if cls == 'layout' and name.endswith('Layout') and (stem, name[:-6]) in C.CONTROL_OVERRIDES:
            over = C.CONTROL_OVERRIDES[(stem, name[:-6])] + 'Layout'
        if over:
            new = over
        elif words:
            new = camel(words, SUFFIX.get(cls, ''))
        else:
            new = None
        seen[key] = (new, cls, cap or label or '')
    # de-duplicate inside one window
    for stem in sorted({k[0] for k in seen}):
        used = {}
        # names the form keeps
        for s2, cls, name, cap, label in ui_objects():
            if s2 == stem and not C.old_style(name):
                used[name] = True
        for (s, name), (new, cls, cap) in sorted(seen.items()):
            if s != stem:
                continue
            if not new:
                new = camel(C.fallback(name), SUFFIX.get(cls, ''))
            base, n = new, 2
            while new in used:
                new = f'{base}{n}'
                n += 1
            used[new] = True
            rows.append((name, new, 'control', stem, cap.replace('\t', ' ').replace('\n', ' ')[:40]))
    for where, old, new, meaning in C.CODE_CONTROLS:
        rows.append((old, new, 'control', where, meaning))
    for old, new, kind, where, meaning in C.EXTRA:
        rows.append((old, new, kind, where, meaning))
    with open(os.path.join(HERE, 'names.draft.tsv'), 'w') as f:
        f.write('old\tnew\tkind\twhere\tmeaning\n')
        for r in rows:
            f.write('\t'.join(r) + '\n')
    print(len(rows), 'names')

if __name__ == '__main__':
    main()

def unit_of(stem, stems):
    for s in sorted(stems, key=len):
        if stem.startswith(s) and stem[len(s):] in C.UNIT_SUFFIXES:
            return s
    for s in sorted(stems, key=len, reverse=True):
        if stem == s:
            return s
        if stem.startswith(s) and stem[len(s):] in C.UNIT_SUFFIXES:
            return s
    return stem

def draft_moves():
    rows = []
    for dirpath, _, names in os.walk(os.path.join(ROOT, 'src')):
        for n in sorted(names):
            rel = os.path.relpath(os.path.join(dirpath, n), ROOT)
            folder = os.path.dirname(rel)
            if n == 'CMakeLists.txt':
                continue
            stem, ext = os.path.splitext(n)
            stems = {os.path.splitext(x)[0] for x in names}
            unit = unit_of(stem, stems)
            dest = C.UNIT_FOLDER.get(unit, C.FOLDER_DEFAULT.get(folder, folder))
            if folder == 'src/app' and unit not in C.UNIT_FOLDER:
                dest = 'src/app'
            newname = n
            for old in sorted(C.CLASSES, key=len, reverse=True):
                if stem.startswith(old):
                    newname = C.CLASSES[old][0] + n[len(old):]
                    break
            rows.append((rel, f'{dest}/{newname}'))
    for dirpath, _, names in os.walk(os.path.join(ROOT, 'tests')):
        for n in sorted(names):
            rel = os.path.relpath(os.path.join(dirpath, n), ROOT)
            parts = rel.split('/')
            if len(parts) < 3:
                continue
            dest = C.TEST_FOLDERS.get(parts[1])
            if dest:
                rows.append((rel, '/'.join([dest] + parts[2:])))
    with open(os.path.join(HERE, 'moves.draft.tsv'), 'w') as f:
        f.write('old\tnew\n')
        for a, b in rows:
            f.write(f'{a}\t{b}\n')
    print(len(rows), 'moves')

draft_moves()

def suf_of(name):
    return next((s for s in C.EVENT_SUFFIXES if name.endswith(s) and len(name) > len(s)), None)

used_by_stem = {}

def draft_handlers():
    import csv
    names = {}
    for line in open(os.path.join(HERE, 'names.draft.tsv'), encoding='utf-8').read().splitlines()[1:]:
        old, new, kind, where, meaning = line.split('\t')
        if kind == 'control':
            names[(where, old)] = (new, meaning)
    any_scope = {}
    for (w, o), v in names.items():
        any_scope.setdefault(o, set()).add(v[0])
    out = []
    seen = set()
    for f in sorted(glob.glob(os.path.join(ROOT, 'src/**/*.h'), recursive=True)):
        stem = os.path.basename(f)[:-2]
        text = open(f, encoding='utf-8').read()
        for m in re.finditer(r'^\s*(?:virtual\s+|static\s+)?(?:void|bool|int|QString)\s+([A-Za-z_]\w*)\s*\(([^)]*)\)[^;\n]*;[ \t]*(?://\s*(.*))?$', text, re.M):
            name, comment = m.group(1), (m.group(3) or '').strip()
            if (stem, name) in seen:
                continue
            new = None
            if name in C.NOT_HANDLERS:
                continue
            if (stem, name) in C.HANDLER_OVERRIDES:
                new = C.HANDLER_OVERRIDES[(stem, name)]
            elif name in C.HANDLERS:
                new = C.HANDLERS[name]
            else:
                suf = next((s for s in C.EVENT_SUFFIXES if name.endswith(s) and len(name) > len(s)), None)
                if not suf:
                    if name[:1].isupper() or C.GREP_OLD.search(name):
                        new = name[:1].lower() + name[1:]
                    else:
                        continue
                else:
                    ctrl = name[:-len(suf)]
                    cn = names.get((stem, ctrl), (None,))[0]
                    if not cn and len(any_scope.get(ctrl, ())) == 1:
                        cn = next(iter(any_scope[ctrl]))
                    if not cn:
                        if not C.old_style(ctrl) and not C.GREP_OLD.search(ctrl):
                            continue
                        cn = camel(C.fallback(ctrl))
                    if suf == 'Click' and cn.endswith('Button'):
                        base = cn[:-6]
                        words = C.camel_parts(base)
                        if base in C.SINGLE_INTENT:
                            new = C.SINGLE_INTENT[base]
                        elif words and words[0].lower() in C.VERBS:
                            new = base
                        elif base.startswith('all'):
                            new = 'show' + base[:1].upper() + base[1:]
                        else:
                            new = 'open' + base[:1].upper() + base[1:]
                    elif suf == 'Click' and cn.endswith('Action'):
                        new = 'show' + cn[:1].upper() + cn[1:-6]
                    elif suf == 'Click':
                        new = cn + 'Clicked'
                    elif suf == 'CellClick':
                        new = cn + 'RowClicked'
                    elif suf == 'DblClick':
                        new = cn + 'RowDoubleClicked'
                    elif suf == 'Change':
                        new = cn + 'Changed'
                    elif suf == 'Exit':
                        new = cn + 'Left'
                    elif suf == 'Show':
                        new = cn + 'Shown'
                    else:
                        new = cn + suf
            if new and new != name:
                # two handlers of one class, or an existing member, may not share a name
                taken = used_by_stem.setdefault(stem, set(re.findall(r'\b[A-Za-z_]\w*\b', text)))
                if new in taken and suf_of(name):
                    ctrl = name[:-len(suf_of(name))]
                    cn = names.get((stem, ctrl), (camel(C.fallback(ctrl)),))[0]
                    new = cn + 'Clicked' if suf_of(name) == 'Click' else new + 'For' + cn[:1].upper() + cn[1:]
                n = 2
                base = new
                while new in taken:
                    new = f'{base}{n}'
                    n += 1
                taken.add(new)
                seen.add((stem, name))
                kind, where = 'handler', stem
                if name[:1].isupper() and not any(name.endswith(x) for x in C.EVENT_SUFFIXES) and name not in ('FormShow', 'FormCreate', 'FormClose'):
                    kind, where = 'function', '*'
                out.append((name, new, kind, where, comment[:60]))
    with open(os.path.join(HERE, 'names.draft.tsv'), 'a', encoding='utf-8') as fh:
        for r in out:
            fh.write('\t'.join(r) + '\n')
    print(len(out), 'handlers')

draft_handlers()
