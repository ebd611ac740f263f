#!/usr/bin/env python3
"""The verdict of a test run from what CTest wrote, for scripts/test.sh.

    test-verdict.py timeouts LIST
        LIST is `ctest -N --show-only=json-v1` of the run's selection. Fails,
        naming them, when a test has no timeout: one that hangs would hang
        the run, and every window test queues behind one holding the
        screen.

    test-verdict.py first LIST REPORT LOG RERUN
    test-verdict.py again LIST REPORT LOG RERUN
        REPORT is the JUnit report CTest wrote for this run (the caller
        removes the old one first), LOG what CTest printed: the report does
        not tell a timeout from a failure, the log does. A test passes only when it is in the
        report and ran and passed, or ran and skipped itself (GoogleTest's
        SKIP: it does not apply here, which the test said when it ran). "first" may name tests to run once more
        in RERUN, and exits 10 when every test that did not pass is one
        whose process Wine never got started: it ended within
        START_FAILURE_SECONDS, well before its timeout, having printed
        nothing or nothing but Wine's own start-up complaints. "again"
        judges the second run of the tests RERUN names: any of them that did
        not pass fails the run.

    test-verdict.py warnings CHECKOUT TREE... LOG
        LOG is what scripts/build.sh printed building the trees TREE. Fails
        when the compiler warned about a file of the CHECKOUT: the
        project's own code builds without a warning. Warnings about the
        headers of the toolchain and the dependencies are counted apart and
        do not fail it. The objects of the files that warned are removed
        from the trees, so that the next build compiles them again and
        warns again instead of passing on what is already built.

Exit status: 0 every selected test passed (no warning); 10 (first only) run
RERUN once more; 1 the run fails.
"""
import os
import json
import re
import sys
import xml.etree.ElementTree as tree

# A process Wine could not start ends at once; even on a busy machine well
# inside this. A test that took longer ran, and its failure is its own.
START_FAILURE_SECONDS = 5.0
# What Wine itself prints when it cannot start a process. A crash report
# ("wine: Unhandled page fault ...") is the program's own failure.
WINE_ONLY = re.compile(r"(wine: (?!.*[Uu]nhandled)|[0-9a-f]{4}:(err|fixme|warn):)")


def listed(path):
    """The selected tests: name -> timeout in seconds (None without one)."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    tests = {}
    for test in data.get("tests", []):
        timeout = None
        for prop in test.get("properties", []):
            if prop.get("name") == "TIMEOUT":
                timeout = float(prop["value"])
        tests[test["name"]] = timeout
    return tests


def timeouts(list_path):
    missing = [name for name, timeout in listed(list_path).items() if not timeout]
    if missing:
        print("== tests without a timeout (declare TIMEOUT with the test):")
        for name in missing:
            print("  " + name)
        return 1
    return 0


def timed_out(log_path):
    """The tests CTest's log says it stopped at their timeout."""
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            return set(re.findall(r"Test +#\d+: (\S+) \.*\s*\*\*\*Timeout", f.read()))
    except OSError:
        return set()


def skipped_itself(case):
    """A test that ran and said it does not apply here (GoogleTest's SKIP,
    matched by the test's SKIP_REGULAR_EXPRESSION): CTest reports it as not
    run, as it does a program it could not find, but only this one ran."""
    skip = case.find("skipped")
    return skip is not None and skip.get("message") == "SKIP_REGULAR_EXPRESSION_MATCHED"


def judge(list_path, report_path, log_path, rerun_path=None, only=None):
    expected = listed(list_path)
    stopped = timed_out(log_path)
    if only is not None:
        expected = {name: timeout for name, timeout in expected.items() if name in only}
    try:
        cases = {case.get("name"): case for case in tree.parse(report_path).getroot().iter("testcase")}
    except (OSError, tree.ParseError) as error:
        print("== CTest wrote no readable report ({}): the run fails".format(error))
        return 1
    passed, skipped, unstarted, failed = [], [], [], []
    for name, timeout in expected.items():
        case = cases.get(name)
        if case is None:
            failed.append((name, "not in the report: it never ran"))
            continue
        status = case.get("status")
        if status == "run" and case.find("failure") is None:
            passed.append(name)
            continue
        if status == "notrun" and skipped_itself(case):
            skipped.append(name)
            continue
        if status != "fail":
            failed.append((name, "not run ({})".format(status)))
            continue
        seconds = float(case.get("time") or 0)
        said = [line for node in case.iter("system-out") for line in (node.text or "").splitlines() if line.strip()]
        if name in stopped or (timeout and seconds >= timeout * 0.95):
            failed.append((name, "ran into its timeout ({:.0f} s)".format(seconds)))
        elif not all(WINE_ONLY.match(line) for line in said):
            failed.append((name, "failed"))
        elif seconds > START_FAILURE_SECONDS:
            failed.append((name, "failed without output after {:.1f} s".format(seconds)))
        else:
            unstarted.append(name)
    extra = sorted(set(cases) - set(expected))
    for name in extra:
        failed.append((name, "in the report but not selected"))
    if not failed and not unstarted:
        print("== {} tests ran and passed{}".format(
            len(passed), ", {} ran and skipped themselves".format(len(skipped)) if skipped else ""))
        return 0
    if failed:
        print("== {} tests did not pass, the run fails:".format(len(failed) + len(unstarted)))
        for name, why in failed:
            print("  {}: {}".format(name, why))
        for name in unstarted:
            print("  {}: ended within {:.0f} s without output (Wine did not start it)".format(
                name, START_FAILURE_SECONDS))
        return 1
    if rerun_path is None:
        print("== {} tests failed again without output, the run fails:".format(len(unstarted)))
        for name in unstarted:
            print("  " + name)
        return 1
    with open(rerun_path, "w", encoding="utf-8") as f:
        f.writelines(name + "\n" for name in unstarted)
    return 10


WARNING = re.compile(r"^(?P<file>[^\s:][^:]*):\d+:\d+: warning: ")
SOURCE = re.compile(r"(?:^In file included from |^\s+from |^)(?P<file>[^\s:][^:]*\.(?:cpp|cc|c)):")
STATUS = re.compile(r"^\[\d+/\d+\] ")


def warnings(checkout, trees, log_path):
    checkout = os.path.realpath(checkout)
    tree_dirs = [os.path.realpath(tree) for tree in trees]

    def resolve(path):
        # Ninja runs the compiler in the tree, both trees at the same depth.
        return os.path.realpath(os.path.join(tree_dirs[0], path))

    own, foreign, sources = [], 0, set()
    with open(log_path, encoding="utf-8", errors="replace") as f:
        segment_sources, segment_own = set(), False
        for line in f.read().splitlines() + ["[0/0] end"]:
            if STATUS.match(line):
                if segment_own:
                    sources |= segment_sources
                segment_sources, segment_own = set(), False
                continue
            match = SOURCE.match(line)
            if match:
                segment_sources.add(resolve(match.group("file")))
            match = WARNING.match(line)
            if not match:
                continue
            if resolve(match.group("file")).startswith(checkout + os.sep):
                own.append(line)
                segment_own = True
            else:
                foreign += 1
    if foreign:
        print("== {} compiler warnings about the toolchain's or dependencies' headers (not counted)".format(foreign))
    if not own:
        print("== no compiler warning about the project's own files")
        return 0
    print("== {} compiler warnings about the project's own files: the run fails".format(len(own)))
    for line in own:
        print("  " + line)
    for tree in tree_dirs:
        try:
            with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as f:
                commands = json.load(f)
        except (OSError, ValueError):
            continue
        for command in commands:
            output = command.get("output") or (re.findall(r" -o (\S+)", command.get("command", "")) or [None])[-1]
            if output and os.path.realpath(os.path.join(command["directory"], command["file"])) in sources:
                output = os.path.join(command["directory"], output)
                if os.path.exists(output):
                    os.remove(output)
    return 1


def main(argv):
    if len(argv) >= 5 and argv[1] == "warnings":
        return warnings(argv[2], argv[3:-1], argv[-1])
    if len(argv) == 3 and argv[1] == "timeouts":
        return timeouts(argv[2])
    if len(argv) == 6 and argv[1] == "first":
        return judge(argv[2], argv[3], argv[4], rerun_path=argv[5])
    if len(argv) == 6 and argv[1] == "again":
        with open(argv[5], encoding="utf-8") as f:
            only = {line.strip() for line in f if line.strip()}
        return judge(argv[2], argv[3], argv[4], only=only)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
