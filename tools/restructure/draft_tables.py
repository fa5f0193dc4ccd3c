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
    for old, new, kind, where, meaning in C.EXTRA:
        rows.append((old, new, kind, where, meaning))
    with open(os.path.join(HERE, 'names.draft.tsv'), 'w') as f:
        f.write('old\tnew\tkind\twhere\tmeaning\n')
        for r in rows:
            f.write('\t'.join(r) + '\n')
    print(len(rows), 'names')

if __name__ == '__main__':
    main()
