#!/usr/bin/env python3
"""The build's warning check: scripts/keep-warnings.sh keeps what a command
printed beside its output, and scripts/check-warnings.py judges what the
current outputs of a tree kept.

Usage: warning_check_test.py <source root>
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
KEEP = os.path.join(ROOT, "scripts", "keep-warnings.sh")
CHECK = os.path.join(ROOT, "scripts", "check-warnings.py")


class KeepWarnings(unittest.TestCase):
    """The launcher: the text passes through unchanged and is kept, the
    status is the command's, a quiet run clears an old warning, and a failed
    run leaves nothing."""

    def launch(self, folder, script, *args):
        return subprocess.run([KEEP, "sh", "-c", script, "sh", *args],
                              cwd=folder, capture_output=True, text=True)

    def test_kept_beside_the_output_it_names(self):
        with tempfile.TemporaryDirectory() as folder:
            kept = os.path.join(folder, "a.o.warnings")
            loud = 'echo made > a.o; echo "a.c:1:2: warning: w" >&2; echo out'
            for args in (["-c", "a.c", "-o", "a.o"], ["-oa.o", "a.c"]):
                run = self.launch(folder, loud, *args)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "out\n", "a.c:1:2: warning: w\n"))
                with open(kept) as f:
                    self.assertEqual(f.read(), "a.c:1:2: warning: w\n")
            run = self.launch(folder, "echo made > a.o", "-o", "a.o")
            self.assertEqual((run.returncode, run.stderr), (0, ""))
            self.assertEqual(os.path.getsize(kept), 0)
            run = self.launch(folder, 'echo "a.c:1:2: error: e" >&2; exit 3', "-o", "a.o")
            self.assertEqual((run.returncode, run.stderr), (3, "a.c:1:2: error: e\n"))
            self.assertFalse(os.path.exists(kept))

    def test_a_command_without_an_output_only_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            run = self.launch(folder, 'echo "warning: w" >&2; exit 4', "--version")
            self.assertEqual((run.returncode, run.stderr), (4, "warning: w\n"))
            self.assertEqual(os.listdir(folder), [])


# Warning lines as the tools print them, CHECKOUT standing for the checkout,
# each with whether it is the project's own.
OWN, FOREIGN = "own", "foreign"
LINES = [
    ("CHECKOUT/app/x.cpp:3:5: warning: unused variable 'x' [-Wunused-variable]", OWN),
    ("../../app/x.h:7: warning: no column", OWN),
    ("\x1b[01m\x1b[KCHECKOUT/app/y.cpp:3:5:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[Kcoloured", OWN),
    ("cc1plus: warning: command-line option '-Wstrict-prototypes' is valid for C/ObjC but not for C++", OWN),
    ("x86_64-w64-mingw32-g++-posix: warning: a.o: linker input file unused because linking not done", OWN),
    ("<command-line>: warning: \"X\" redefined", OWN),
    ("/usr/bin/x86_64-w64-mingw32-ld: warning: --export-dynamic is not supported for PE+ targets", OWN),
    ("/usr/bin/ld: app/CMakeFiles/a.dir/x.cpp.o: warning: relocation in read-only section", OWN),
    ("x.cpp:(.text+0x9): warning: the use of `tmpnam' is dangerous", OWN),
    ("ld.lld: warning: ignoring a.o", OWN),
    ("/usr/share/mingw-w64/include/winnt.h:12:3: warning: in a system header", FOREIGN),
    ("/usr/bin/ld: /usr/lib/x86_64-linux-gnu/libfoo.a(bar.o): warning: in a library", FOREIGN),
    ("/tmp/ccA1b2.s:12: Warning: from the assembler", FOREIGN),
    ("CHECKOUT/app/x.cpp:3:5: note: said: warning: a note", None),
    ("CHECKOUT/app/x.cpp:3:5: error: an error", None),
    ("In file included from CHECKOUT/app/x.cpp:1:", None),
]


class CheckWarnings(unittest.TestCase):
    """A tree whose build graph names objects and programs, each with the
    text a build kept beside it."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.checkout = os.path.realpath(self.folder.name)
        self.tree = os.path.join(self.checkout, "build", "native")
        os.makedirs(os.path.join(self.tree, "app"))
        with open(os.path.join(self.tree, "build.ninja"), "w") as f:
            f.write("".join("rule {}\n  command = true\n".format(rule) for rule in (
                "CXX_EXECUTABLE_LINKER__p_Debug", "C_SHARED_LIBRARY_LINKER__d_Debug",
                "CXX_STATIC_LIBRARY_LINKER__s_Debug", "CUSTOM_COMMAND")))
            f.write("rule CXX_COMPILER__a_unscanned_Debug\n  command = c++\n"
                    "build app/o0.o: CXX_COMPILER__a_unscanned_Debug ../../app/x.cpp\n"
                    "build app/p$ q.exe: CXX_EXECUTABLE_LINKER__p_Debug app/o0.o $\n"
                    "    app/o1.o\n"
                    "build app/d.dll app/libd.dll.a: C_SHARED_LIBRARY_LINKER__d_Debug app/o0.o\n"
                    "build app/libs.a: CXX_STATIC_LIBRARY_LINKER__s_Debug app/o0.o\n"
                    "build app/made.txt: CUSTOM_COMMAND app/o0.o\n")
            f.write("".join("build app/o{}.o: CXX_COMPILER__a_unscanned_Debug x.cpp\n".format(n)
                            for n in range(1, len(LINES) + 1)))
            # An object the default build does not make (a dependency's
            # library that nothing links any more).
            f.write("build app/extra.o: CXX_COMPILER__a_unscanned_Debug x.cpp\n")
            f.write("build all: phony app/p$ q.exe app/d.dll app/libs.a app/made.txt {}\ndefault all\n".format(
                " ".join("app/o{}.o".format(n) for n in range(2, len(LINES) + 1))))

    def tearDown(self):
        self.folder.cleanup()

    def make(self, name, kept=None):
        path = os.path.join(self.tree, "app", name)
        with open(path, "w") as f:
            f.write("made\n")
        if kept is not None:
            with open(path + ".warnings", "w") as f:
                f.write(kept.replace("CHECKOUT", self.checkout))
        return path

    def check(self):
        run = subprocess.run([sys.executable, CHECK, self.checkout, self.tree, self.tree],
                             capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_own_and_foreign_warnings_of_every_kind(self):
        for n, (line, _) in enumerate(LINES, 1):
            self.make("o{}.o".format(n), line + "\n")
        status, said = self.check()
        self.assertEqual(status, 1, said)
        own = [line for line, kind in LINES if kind == OWN]
        self.assertIn("== {} warnings about the toolchain's or dependencies' files (not counted)".format(
            sum(kind == FOREIGN for _, kind in LINES)), said)
        self.assertIn("== {} warnings building the project's own files: the run fails".format(len(own)), said)
        printed = [line[2:] for line in said.splitlines() if line.startswith("  ") and not line.startswith("    ")]
        self.assertEqual(printed, [re.sub("\x1b\\[[0-9;]*[mK]", "", line.replace("CHECKOUT", self.checkout))
                                   for line in own])
        self.assertIn("    (building build/native/app/o1.o)", said)

    def test_only_current_outputs_count_and_each_must_be_kept(self):
        self.make("o0.o", "")
        self.make("d.dll", "")
        self.make("libd.dll.a")
        self.make("libs.a")
        self.make("made.txt")
        # An object of a source since removed keeps its warning, unread.
        self.make("gone.o", "CHECKOUT/app/gone.cpp:1:1: warning: stale\n")
        # Never made again, so nothing is asked of it.
        self.make("extra.o")
        self.assertEqual(self.check(), (0, "== no compiler warning about the project's own files\n"))
        self.assertTrue(os.path.exists(os.path.join(self.tree, "app", "extra.o")))
        # One warning from two outputs, the second printing it twice (a
        # pass each): three warnings, two outputs.
        self.make("p q.exe", "CHECKOUT/app/x.h:1:1: warning: twice\n")
        self.make("o1.o", "CHECKOUT/app/x.h:1:1: warning: twice\n" * 2)
        status, said = self.check()
        self.assertEqual(status, 1)
        self.assertIn("== 3 warnings building the project's own files", said)
        self.assertIn("    (building build/native/app/p q.exe and 1 more)", said)
        # Made by a build before the launcher: nothing vouches for it, so it
        # is made again.
        os.remove(os.path.join(self.tree, "app", "p q.exe.warnings"))
        os.remove(os.path.join(self.tree, "app", "o1.o.warnings"))
        status, said = self.check()
        self.assertEqual(status, 1)
        self.assertIn("== 2 files of the trees were made without keeping", said)
        self.assertFalse(os.path.exists(os.path.join(self.tree, "app", "p q.exe")))
        self.assertEqual(self.check(), (0, "== no compiler warning about the project's own files\n"))


if __name__ == "__main__":
    unittest.main()
