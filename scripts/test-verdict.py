#!/usr/bin/env python3
"""The verdict of a test run from what CTest wrote, for scripts/test.sh.

    test-verdict.py timeouts LIST
        LIST is `ctest -N --show-only=json-v1` of the run's selection. Fails,
        naming them, when a test has no timeout: one that hangs would hang
        the run, and every window test queues behind one holding the
        screen.

    test-verdict.py first LIST REPORT RERUN
    test-verdict.py again LIST REPORT RERUN
        REPORT is the JUnit report CTest wrote for this run (the caller
        removes the old one first). A test passes only when it is in the
        report and ran and passed. "first" may name tests to run once more
        in RERUN, and exits 10 when every test that did not pass is one
        whose process Wine never got started: it ended within
        START_FAILURE_SECONDS, well before its timeout, having printed
        nothing or nothing but Wine's own start-up complaints. "again"
        judges the second run of the tests RERUN names: any of them that did
        not pass fails the run.

Exit status: 0 every selected test passed; 10 (first only) run RERUN once
more; 1 the run fails.
"""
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


def judge(list_path, report_path, rerun_path=None, only=None):
    expected = listed(list_path)
    if only is not None:
        expected = {name: timeout for name, timeout in expected.items() if name in only}
    try:
        cases = {case.get("name"): case for case in tree.parse(report_path).getroot().iter("testcase")}
    except (OSError, tree.ParseError) as error:
        print("== CTest wrote no readable report ({}): the run fails".format(error))
        return 1
    passed, unstarted, failed = [], [], []
    for name, timeout in expected.items():
        case = cases.get(name)
        if case is None:
            failed.append((name, "not in the report: it never ran"))
            continue
        status = case.get("status")
        if status == "run" and case.find("failure") is None:
            passed.append(name)
            continue
        if status != "fail":
            failed.append((name, "not run ({})".format(status)))
            continue
        seconds = float(case.get("time") or 0)
        said = [line for node in case.iter("system-out") for line in (node.text or "").splitlines() if line.strip()]
        if timeout and seconds >= timeout * 0.95:
            failed.append((name, "timed out after {:.0f} s".format(seconds)))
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
        print("== {} tests ran and passed".format(len(passed)))
        return 0
    if failed:
        print("== {} of {} tests did not pass:".format(len(failed) + len(unstarted), len(expected)))
        for name, why in failed:
            print("  {}: {}".format(name, why))
        for name in unstarted:
            print("  {}: ended within {:.0f} s without output (Wine did not start it)".format(
                name, START_FAILURE_SECONDS))
        return 1
    if rerun_path is None:
        print("== {} tests Wine did not start, again:".format(len(unstarted)))
        for name in unstarted:
            print("  " + name)
        return 1
    with open(rerun_path, "w", encoding="utf-8") as f:
        f.writelines(name + "\n" for name in unstarted)
    return 10


def main(argv):
    if len(argv) == 3 and argv[1] == "timeouts":
        return timeouts(argv[2])
    if len(argv) == 5 and argv[1] == "first":
        return judge(argv[2], argv[3], argv[4])
    if len(argv) == 5 and argv[1] == "again":
        with open(argv[4], encoding="utf-8") as f:
            only = {line.strip() for line in f if line.strip()}
        return judge(argv[2], argv[3], only=only)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
