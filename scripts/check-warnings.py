#!/usr/bin/env python3
"""Whether the project's own code built without a warning, for scripts/test.sh.

    check-warnings.py CHECKOUT TREE...

Every compile and link of the trees runs through scripts/keep-warnings.sh,
which keeps what the compiler or linker printed beside the file it made
(OUTPUT.warnings) until that file is made again. This reads the kept text of
every compiled object and linked program or library the trees' build graphs
name now, whichever build made it (by hand, interrupted, or an earlier
run): an output of a source since removed is no longer named and not read.

A warning is any "warning:" line, colours stripped: the compiler's with or
without line and column, the assembler's, the linker's and the compiler
driver's. It is the project's own when the file it is about lies in the
CHECKOUT or a TREE, or when it names no file (the driver or linker speaking
of the target being built, which is the project's). Own warnings fail the
check, each printed with the output it came from; warnings about the files
of the toolchain and the dependencies are counted apart and do not.

An output of the default build that exists without its kept text was made
before the launcher was used: the check cannot vouch for it, so it fails and
removes it, and the next build makes it again through the launcher. One the
default build does not make is never made again, and is left alone.

Exit status: 0 no own warning; 1 the check fails; 2 bad arguments.
"""
import os
import re
import subprocess
import sys

KEPT_SUFFIX = ".warnings"
# The rules of CMake's Ninja generator whose commands run through the
# compiler and linker launchers. Static libraries are archived, not linked,
# and resource scripts are compiled by windres: neither has a launcher.
LAUNCHED_RULE = re.compile(r"(?:C|CXX)_(?:COMPILER|EXECUTABLE_LINKER|SHARED_LIBRARY_LINKER|MODULE_LIBRARY_LINKER)__")
# A build statement: its outputs, then the rule after the first unescaped
# colon. "$" escapes the next character in Ninja ("$ ", "$:", "$$", and a
# line break continuing the statement).
BUILD = re.compile(r"^build((?:[^$:\n]|\$.)*):[ \t]*(\S+)", re.M | re.S)
WORD = re.compile(r"(?:[^$ \n]|\$.)+", re.S)
UNESCAPE = re.compile(r"\$(\n[ \t]*|.)", re.S)

COLOUR = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")
# What comes before "warning:" is the place: "file:line:col" from the
# compiler, "file:line" from the assembler, "object:(section+offset)" or
# "object:source:(section+offset)" from the linker, or the name of the
# program speaking ("cc1plus", "x86_64-w64-mingw32-g++", "/usr/bin/ld")
# with or without a file after it ("/usr/bin/ld: foo.o").
WARNING = re.compile(r"^(?:(?P<where>.*?): )?warning: ", re.I)
PLACED = re.compile(r"^(?P<file>.*?)(?::\d+(?::\d+)?|:\([^)]*\))$")
MEMBER = re.compile(r"\([^()]*\)$")
KINDS = {"note", "error", "fatal error", "warning"}


def launched_outputs(tree):
    """The files of the tree's build graph made through the launcher: the
    first output of each compile and link statement (the file its -o
    names; a DLL's import library follows it)."""
    with open(os.path.join(tree, "build.ninja"), encoding="utf-8", errors="replace") as f:
        text = f.read()
    outputs = []
    for match in BUILD.finditer(text):
        if not LAUNCHED_RULE.match(match.group(2)):
            continue
        words = WORD.findall(match.group(1))
        if words and words[0] != "|":
            outputs.append(os.path.join(tree, UNESCAPE.sub(lambda m: "" if m.group(1)[0] == "\n" else m.group(1), words[0])))
    return outputs


def made_by_default(tree):
    """The objects the tree's default build compiles: ninja's inputs of
    "all", as paths of the tree. An object outside them (of a dependency's
    library that nothing links any more) is never compiled again, kept text
    or not. (ninja does not list the programs and libraries themselves:
    every one the graph links is taken to be built.)"""
    listed = subprocess.run(["ninja", "-C", tree, "-t", "inputs", "all"], check=True,
                            capture_output=True, text=True).stdout.splitlines()
    return {os.path.join(tree, path) for path in listed}


def subject(where):
    """The file a warning is about, from the text before "warning:"; None
    when it names none but the program speaking. False when the line is
    not a warning but another diagnostic quoting one."""
    if where is None:
        return None
    fields = where.split(": ")
    if any(field.strip().lower() in KINDS for field in fields):
        return False
    files = []
    for index, field in enumerate(fields):
        placed = PLACED.match(field)
        if placed:
            files.append(placed.group("file").split(":")[0])
        elif index > 0:
            files.append(field)
    return MEMBER.sub("", files[-1]) if files else None


def check(checkout, trees):
    checkout = os.path.realpath(checkout)
    trees = list(dict.fromkeys(os.path.realpath(tree) for tree in trees))
    own_roots = [checkout + os.sep] + [tree + os.sep for tree in trees]
    own, foreign, unkept = {}, 0, []
    for tree in trees:
        try:
            outputs = launched_outputs(tree)
            default = made_by_default(tree)
        except (OSError, subprocess.CalledProcessError) as error:
            print("== {} has no build graph to check ({}): the run fails".format(tree, error))
            return 1
        for output in outputs:
            try:
                with open(output + KEPT_SUFFIX, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except FileNotFoundError:
                if (output in default or not output.endswith((".o", ".obj"))) and os.path.exists(output):
                    unkept.append(output)
                continue
            for line in COLOUR.sub("", text).splitlines():
                warning = WARNING.match(line)
                if not warning:
                    continue
                about = subject(warning.group("where"))
                if about is False:
                    continue
                path = os.path.realpath(os.path.join(tree, about)) if about else None
                if path is None or any(path.startswith(root) for root in own_roots):
                    own.setdefault(line, []).append(output)
                else:
                    foreign += 1
    status = 0
    if foreign:
        print("== {} warnings about the toolchain's or dependencies' files (not counted)".format(foreign))
    if own:
        print("== {} warnings building the project's own files: the run fails".format(
            sum(len(outputs) for outputs in own.values())))
        for line, outputs in own.items():
            # A compile may print a line twice (once a pass): each output once.
            outputs = list(dict.fromkeys(outputs))
            more = " and {} more".format(len(outputs) - 1) if len(outputs) > 1 else ""
            print("  {}\n    (building {}{})".format(line, shown(outputs[0], checkout), more))
        status = 1
    elif not unkept:
        print("== no compiler warning about the project's own files")
    if unkept:
        print("== {} files of the trees were made without keeping what their compile or link printed: "
              "removed, so that the next build makes them again; the run fails".format(len(unkept)))
        for output in unkept[:10]:
            print("  " + shown(output, checkout))
        if len(unkept) > 10:
            print("  and {} more".format(len(unkept) - 10))
        for output in unkept:
            os.remove(output)
        status = 1
    return status


def shown(path, checkout):
    return os.path.relpath(path, checkout) if path.startswith(checkout + os.sep) else path


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    return check(argv[1], argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
