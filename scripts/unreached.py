#!/usr/bin/env python3
"""Lists the functions of the game's folders that no code of the game calls.

    scripts/unreached.py [--tests]

A function counts as called when its name occurs in the game's sources (the
game's folders and platform/, comments and strings left out) more often than
universal-ctags finds it declared and defined there. Each line gives how often
tests/ and tools/ name it, its places, and "named" when one of the .md texts
of the folder $VK_NAMES_DIR has the name. Without --tests only
the functions that tests do not name either are listed. Names are compared as
words, so a name that two classes share is reached when either is: the list
can miss a function, not hold one that is called.
"""
import collections
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = ['framework', 'runtime', 'messages', 'world', 'records', 'map', 'shell', 'dialogs', 'commands',
        'domestic', 'corps', 'diplomacy', 'computer', 'battle', 'events', 'devtools']
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')


def code_words(folders):
    words = collections.Counter()
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in names:
                if not name.endswith(('.cpp', '.h', '.rc')):
                    continue
                with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                    text = f.read()
                text = re.sub(r'//[^\n]*|/\*.*?\*/', '', text, flags=re.S)
                text = re.sub(r'"(\\.|[^"\\\n])*"', '""', text)
                words.update(WORD.findall(text))
    return words


def main():
    with_tests = '--tests' in sys.argv[1:]
    tags = subprocess.run(['ctags', '-R', '--languages=C++', '--langmap=C++:+.h', '--kinds-C++=+pf-v', '-x',
                           '--_xformat=%N %K %F %n'] + GAME,
                          cwd=ROOT, capture_output=True, text=True, check=True).stdout
    places = collections.defaultdict(list)
    for line in tags.splitlines():
        name, kind, path, number = line.rsplit(None, 3)
        if kind in ('function', 'prototype'):
            places[name].append(f'{path}:{number}')
    game = code_words(GAME + ['platform'])
    tests = code_words(['tests'])
    tools = code_words(['tools'])
    texts = set()
    texts_dir = os.environ.get('VK_NAMES_DIR')
    if texts_dir and os.path.isdir(texts_dir):
        for name in os.listdir(texts_dir):
            if name.endswith('.md'):
                with open(os.path.join(texts_dir, name), encoding='utf-8') as f:
                    texts.update(WORD.findall(f.read()))
    for name in sorted(places):
        if name.startswith(('__anon', 'operator', '~')) or game[name] > len(places[name]):
            continue
        if not with_tests and (tests[name] or tools[name]):
            continue
        print(f'{name:40s} tests {tests[name]:3d} tools {tools[name]:3d} {"named " if name in texts else ""}'
              f'{" ".join(places[name])}')


if __name__ == '__main__':
    main()
