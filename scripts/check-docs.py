#!/usr/bin/env python3
"""Every path, file name, test name and link the project's Markdown quotes
must exist, so that a guide cannot quietly go stale when code moves.

    scripts/check-docs.py [BUILD_ROOT]      (default: build)

Run after a full test run of both trees: it lists their tests with
`ctest -N`, and the pictures the tests write are build outputs it resolves.
What it reads: README.md, scripts/README.md and docs/*.md. What it checks:
  - backticked words with a '/' that look like paths (repo-relative, or
    build/... under BUILD_ROOT);
  - backticked file names with a source, script, picture or program
    extension: some file of that name in the repository or a build tree;
  - backticked test names Suite.Name or Suite.*, where Suite is a suite of
    either tree: a test of that name;
  - the -R regular expression of a ctest or scripts/test.sh command: it
    matches at least one test;
  - Markdown links and pictures to local files, and their #anchors;
  - a quoted command that runs a program of the Windows tree (its CTest
    run, its wine-run.sh, a .exe) does so through scripts/in-wine.sh: bare,
    it fails on a machine without a display.
"""
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT / "build"
TREES = ("native", "windows")
# Big folders no quoted name lives in; walking them costs seconds.
SKIP_DIRS = {".git", "CMakeFiles", "wineprefix", "run-prefix", "googletest",
             "_deps", "Testing", "bench-dwx", "e2e_prefix"}
NAMED_EXTENSIONS = {"h", "cpp", "c", "sh", "py", "md", "png", "exe", "cmake",
                    "in", "txt", "zfm", "zfs"}


def docs():
    yield ROOT / "README.md"
    yield ROOT / "scripts" / "README.md"
    yield from sorted((ROOT / "docs").glob("*.md"))


def tests():
    names = {}
    for tree in TREES:
        run = subprocess.run(["ctest", "--test-dir", str(BUILD / tree), "-N"],
                             capture_output=True, text=True)
        found = re.findall(r"^\s*Test\s+#\d+: (\S+)", run.stdout, re.M)
        if run.returncode != 0 or not found:
            sys.exit(f"check-docs: no tests listed in {BUILD / tree}: build both trees first")
        names[tree] = found
    return names


def file_names():
    seen = set()
    for top in (ROOT, BUILD):
        for folder, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS
                       and not (folder == str(ROOT) and d == BUILD.name)]
            seen.update(files)
    return seen


def slug(heading):
    # The anchor a Markdown renderer gives a heading: lower case, no
    # punctuation but hyphens and underscores, spaces to hyphens.
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def anchors(path):
    return {slug(m) for m in re.findall(r"^#+\s+(.*)$", path.read_text(), re.M)}


# What scripts/run.sh makes, not the test run, and the program a guide
# shows how to add: named here so the guides can point at them.
RUN_OUTPUTS = {"build/windows/run-prefix", "build/windows/run-shots",
               "build/windows/first_scene/first_scene.exe"}


def resolve(word):
    word = word.rstrip("/")
    if word in RUN_OUTPUTS:
        return True
    if word.startswith("build/"):
        return (BUILD / word[len("build/"):]).exists()
    return (ROOT / word).exists()


PATHLIKE = re.compile(r"^\.?[A-Za-z_][\w.\-]*(/[\w.\-]+)*/?$")
TESTLIKE = re.compile(r"^([A-Z][A-Za-z0-9_]*)\.([A-Za-z0-9_]+|\*)$")
FILELIKE = re.compile(r"^[\w.\-]+\.([A-Za-z]+)$")
# A command line, after any VAR=value words: what runs a Windows program.
ENV_WORD = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=\S*$")


def bare_window_command(line):
    words = line.split()
    while words and ENV_WORD.match(words[0]):
        words.pop(0)
    if not words:
        return False
    first = words[0]
    if first == "ctest":
        return any(re.search(r"(^|/)build/windows\b", w) for w in words)
    if first.endswith("wine-run.sh"):
        return len(words) > 1
    # A program named alone is a name in a sentence; with arguments, a command.
    return first.lower().endswith(".exe") and len(words) > 1


SELECT = re.compile(r"(?:ctest|test\.sh)\b[^\n`]*?\s-R\s+(\"[^\"]+\"|'[^']+'|\S+)")


def main():
    listed = tests()
    every = listed["native"] + listed["windows"]
    suites = {name.split(".", 1)[0] for name in every if "." in name}
    names = file_names()
    faults = []

    for doc in docs():
        if not doc.exists():
            continue
        text = doc.read_text()
        where = doc.relative_to(ROOT)

        def fault(pos, what):
            faults.append(f"{where}:{text.count(chr(10), 0, pos) + 1}: {what}")

        blocks = [(m.start(), m.group(1)) for m in re.finditer(r"^```[^\n]*\n(.*?)^```", text, re.M | re.S)]
        prose = re.sub(r"^```[^\n]*\n.*?^```", lambda m: " " * len(m.group(0)), text, flags=re.M | re.S)
        spans = [(m.start(), m.group(1)) for m in re.finditer(r"`([^`\n]+)`", prose)]
        # Indented code blocks hold the README's commands.
        spans += [(m.start(), m.group(1)) for m in re.finditer(r"^(?: {4}|\t)(\S.*)$", prose, re.M)]

        for pos, code in spans + blocks:
            for m in SELECT.finditer(code):
                regex = m.group(1).strip("\"'")
                tree = re.search(r"--test-dir\s+\S*build/(native|windows)", code)
                pool = listed[tree.group(1)] if tree else every
                try:
                    if not any(re.search(regex, n) for n in pool):
                        fault(pos, f"-R {regex} selects no test")
                except re.error:
                    fault(pos, f"-R {regex} is not a regular expression")
            for line in code.splitlines():
                if bare_window_command(line):
                    fault(pos, f"`{line.strip()}` runs a Windows program bare: "
                               "start it with scripts/in-wine.sh")
            for word in code.split():
                word = word.strip(",;:()[]\"'")
                if "/" in word and PATHLIKE.match(word) and re.search(r"[A-Za-z]", word):
                    if not resolve(word):
                        fault(pos, f"`{word}` does not exist")
        for pos, code in spans:
            code = code.strip()
            test = TESTLIKE.match(code)
            if test and test.group(1) in suites:
                if test.group(2) == "*":
                    continue
                if code not in every:
                    fault(pos, f"`{code}` is no test")
                continue
            named = FILELIKE.match(code)
            if named and "/" not in code and named.group(1) in NAMED_EXTENSIONS:
                if code not in names:
                    fault(pos, f"`{code}` is no file")

        for m in re.finditer(r"!?\[[^\]]*\]\(([^)\s]+)\)", prose):
            target = m.group(1)
            if re.match(r"[a-z]+:", target):
                continue
            file, _, anchor = target.partition("#")
            path = (doc.parent / file).resolve() if file else doc
            if not path.exists():
                fault(m.start(), f"link {target} does not resolve")
            elif anchor and path.suffix == ".md" and anchor not in anchors(path):
                fault(m.start(), f"link {target}: no such heading")

    for line in faults:
        print(line)
    print(f"check-docs: {len(faults)} stale reference(s)" if faults else "check-docs: every quoted name exists")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
