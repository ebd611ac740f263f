#!/usr/bin/env python3
"""The verdict of a test run from what CTest wrote, for scripts/test.sh.

    test-verdict.py timeouts LIST
        LIST is `ctest -N --show-only=json-v1` of a tree's selection. Fails,
        naming them, when a test has no timeout or one that is not above
        zero (CTest runs such a test without a limit): one that hangs would
        hang the run, and every window test queues behind one holding the
        screen. Exits 3 when the tree holds no selected test: the caller
        fails a run whose selection holds none in either tree (a mistyped or
        renamed selection would pass without running anything).

    test-verdict.py native LIST REPORT LOG
    test-verdict.py first LIST REPORT LOG RERUN
    test-verdict.py again LIST REPORT LOG RERUN
        REPORT is the JUnit report CTest wrote for this run (the caller
        removes the old one first), LOG what CTest printed: the report does
        not tell a timeout from a failure, the log does. Each test of LIST
        must be in the report, and:
          - passed: CTest ran it and it passed. A GoogleTest case passes
            only by its launcher's verdict (scripts/test-case.sh): it was
            reached, exited 0, GoogleTest ended the run and said the case
            ended;
          - skipped: its launcher said it ran and skipped itself cleanly
            (exit status 0, no failure in its output), by the tests'
            SKIP_RETURN_CODE; what a test prints cannot make it a skip;
          - anything else fails the run: a failure, a timeout, a test not
            run (its program missing, or declared DISABLED_).
        "native" judges the native tree, where nothing is run twice.
        "first" judges the Windows tree, and may name in RERUN the tests to
        run once more: it exits 10 when every test that did not pass is one
        Wine never started, which its launcher tells by the start mark the
        program did not leave (wine-run.sh prints NOT_STARTED). "again"
        judges the second run of the tests RERUN names: any of them that did
        not pass fails the run.

Exit status: 0 every selected test passed (or skipped itself); 10 (first
only) run RERUN once more; 3 (timeouts only) no test selected; 1 the run
fails.
"""
import json
import re
import sys
import xml.etree.ElementTree as tree

# What wine-run.sh prints when the program it started left no start mark:
# Wine never got it to its first line (about once in a few thousand
# launches, gone when run again). The only failure given a second run.
NOT_STARTED = "wine-run.sh: Wine never started the program: it left no start mark"
# What "timeouts" exits with when the tree holds no selected test.
NO_TESTS = 3
# What the launchers exit with for a clean skip (cmake/Testing.cmake).
SKIP_MESSAGE = "SKIP_RETURN_CODE=77"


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
    tests = listed(list_path)
    if not tests:
        return NO_TESTS
    missing = [name for name, timeout in tests.items() if timeout is None or timeout <= 0]
    if missing:
        print("== tests without a timeout above zero (declare one with the test):")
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


def output_of(case):
    return "".join(node.text or "" for node in case.iter("system-out"))


def judge(list_path, report_path, log_path, rerun_path=None, only=None):
    expected = listed(list_path)
    stopped = timed_out(log_path)
    if only is not None:
        expected = {name: timeout for name, timeout in expected.items() if name in only}
    if not expected:
        print("== no test was selected: the run fails")
        return 1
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
        skip = case.find("skipped")
        if status == "run" and case.find("failure") is None:
            passed.append(name)
        elif status == "notrun" and skip is not None and skip.get("message") == SKIP_MESSAGE:
            skipped.append(name)
        elif status == "disabled":
            failed.append((name, "disabled (DISABLED_): it never runs; fix it, or let it skip itself saying why"))
        elif status != "fail":
            failed.append((name, "not run ({})".format(status)))
        elif name in stopped or (timeout and float(case.get("time") or 0) >= timeout * 0.95):
            failed.append((name, "ran into its timeout ({:.0f} s)".format(float(case.get("time") or 0))))
        elif rerun_path is not None and NOT_STARTED in output_of(case):
            unstarted.append(name)
        else:
            failed.append((name, "failed"))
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
            print("  {}: Wine never started it".format(name))
        return 1
    with open(rerun_path, "w", encoding="utf-8") as f:
        f.writelines(name + "\n" for name in unstarted)
    return 10


def main(argv):
    if len(argv) == 3 and argv[1] == "timeouts":
        return timeouts(argv[2])
    if len(argv) == 5 and argv[1] == "native":
        return judge(argv[2], argv[3], argv[4])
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
