#!/usr/bin/env python3
"""Checks that every source file's section index matches its section fences.

A long file lists its sections at the top, one "// [SECTION] Name" line each
(a note may follow in parentheses, or on indented comment lines below the
entry), and a ruled comment ending in "[SECTION] Name" opens each section, so
a search for "[SECTION] Name" lands on both. This check fails on an entry
without its fence, a fence without its entry, the two in different orders,
an old-style "Sections:" index, and an untagged ruled fence in a file that
indexes its sections.

Usage: section_index_check.py <source root>
"""
import re
import sys
from pathlib import Path

FOLDERS = ["framework", "installer", "dwx", "gui", "app", "tools", "tests"]
SUFFIXES = {".cpp", ".h", ".hpp", ".c", ".cc"}
RULE = re.compile(r"^\s*// -{20,} (.*)$")
ENTRY = re.compile(r"^// \[SECTION\] (.+)$")
NOTE = re.compile(r" \([^()]*\)$")


def check(path, text):
    entries, fences, untagged, faults = [], [], [], []
    for number, line in enumerate(text.split("\n"), 1):
        rule = RULE.match(line)
        if rule:
            if rule.group(1).startswith("[SECTION] "):
                fences.append(rule.group(1)[len("[SECTION] "):])
            else:
                untagged.append(number)
        elif line.lstrip().startswith("// Sections:"):
            faults.append(f"{path}:{number}: old-style 'Sections:' index")
        elif "[SECTION]" in line and line.startswith("//"):
            entry = ENTRY.match(line)
            if entry and not fences:
                entries.append(entry.group(1))
            else:
                faults.append(f"{path}:{number}: [SECTION] line that is neither an index entry nor a fence")
    # An entry's trailing parentheses are a note unless the fence has them too.
    entries = [e if e in fences else NOTE.sub("", e) for e in entries]
    if entries or fences:
        faults += [f"{path}:{n}: ruled fence without [SECTION]" for n in untagged]
        faults += [f"{path}: index entry without a fence: {e}" for e in entries if e not in fences]
        faults += [f"{path}: fence without an index entry: {f}" for f in fences if f not in entries]
        if sorted(entries) == sorted(fences) and entries != fences:
            faults.append(f"{path}: index order differs from the fences' order")
    return faults


def main():
    root = Path(sys.argv[1])
    files = sorted(p for folder in FOLDERS for p in (root / folder).rglob("*") if p.suffix in SUFFIXES)
    faults = []
    for path in files:
        faults += check(path.relative_to(root), path.read_text(encoding="utf-8", errors="replace"))
    for fault in faults:
        print(fault)
    print(f"{len(files)} files read, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
