#!/usr/bin/env python3
"""The script half of make dos-check.

Usage: run.py TAVRIN_DOS_CHECK DOSRUN [JOBS]

tavrin_dos_check drives the whole program headless with the keys under --dos=freedos: for each case it
composes a first prompt and merges it into a FreeDOS drive (the program finds FDAUTO.BAT through the
drive's FDCONFIG.SYS; FDAUTO.BAT has a Ctrl-Z with a PROMPT line after it that DOS must never read), then
composes the case's prompt, saves it as TAVRIN.BAT, merges it in the place of the first (Y to "Replace The
Earlier Prompt?") and loads it back with F3 from both files. It reports what it checked on the host (the
bytes written, row 25, what F3 loaded) and the rows of the preview the program drew under FreeDOS. Each
case then runs twice through FreeDOS's shell with dosrun: the batch file CALLed, and the drive booted (the
shell started permanent with the /P= of FDCONFIG.SYS's SHELLHIGH= line, as the kernel starts it). The
shell's screen rows of the prompt are compared cell by cell (character and colours) with the preview's
row, where the preview's line break mark stands for the shell's next row, and the cursor after the prompt
with the place the shell echoes the next command. With $T the clock runs on during a run: the shell's
screen must be the preview at one of the moments of the run's first half minute (the tool prints every
row those moments give).
"""

import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

# The glyphs of code page 437's control bytes as dosrun shows them (a NUL as a blank).
CTRL_GLYPHS = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9"
               "\u2642\u2640\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6"
               "\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2"
               "\u25bc")
BREAK = [("\u25c4", 0x08), ("\u2518", 0x08)]  # the preview's line break mark
CUT = ("\u00bb", 0x08)                        # the preview's mark of a row that runs over
GREY_BLANK = (" ", 0x07)


def glyph(byte):
    if byte < 0x20:
        return CTRL_GLYPHS[byte]
    if byte == 0x7F:
        return "\u2302"
    return bytes([byte]).decode("cp437")


def preview_cells(candidate):
    chars = bytes.fromhex(candidate["chars_hex"])
    attrs = bytes.fromhex(candidate["attrs_hex"])
    return [(glyph(c), a) for c, a in zip(chars, attrs)]


def trimmed(cells):
    cells = list(cells)
    while cells and cells[-1] == GREY_BLANK:
        cells.pop()
    return cells


def shown(cells):
    return "".join(c for c, _ in cells) + "  [" + "".join("%02X" % a for _, a in cells) + "]"


def dos_rows(result):
    """The shell's rows of the prompt: every row before the echoed command, and its row up to the echo."""
    display = result["prompt_display"]
    screen = result["screens"]["prompt"]
    rows = []
    for r in range(display["echo_row"] + 1):
        attrs = bytes.fromhex(screen["attr_hex"][r])
        cells = list(zip(screen["text"][r], attrs))
        rows.append(cells[:display["echo_col"]] if r == display["echo_row"] else trimmed(cells))
    return rows, display["echo_col"]


def mismatch(candidate, rows, echo_col):
    """None when the preview row shows the shell's rows, else what differs."""
    cells = preview_cells(candidate)
    if cells[-1] == CUT:
        return "the preview's row runs over: too long a case for this check"
    segments, start, i = [], 0, 0
    while i + 1 < len(cells):
        if [cells[i], cells[i + 1]] == BREAK:
            segments.append((start, cells[start:i]))
            start = i = i + 2
        else:
            i += 1
    segments.append((start, cells[start:]))
    if len(segments) != len(rows):
        return "%d rows in the preview, %d on the shell's screen" % (len(segments), len(rows))
    for n, ((_, segment), row) in enumerate(zip(segments[:-1], rows[:-1])):
        if trimmed(segment) != row:
            return "row %d: preview %s, shell %s" % (n, shown(trimmed(segment)), shown(row))
    last_start, last = segments[-1]
    if last[:echo_col] != rows[-1]:
        return "row %d: preview %s, shell %s" % (len(rows) - 1, shown(last[:echo_col]), shown(rows[-1]))
    if candidate["cursor"] - last_start != echo_col:
        return "the cursor: preview column %d, shell column %d" % (candidate["cursor"] - last_start + 1,
                                                                  echo_col + 1)
    return None


def check(dosrun, case, run):
    argv = [dosrun, "--json", "--timeout", "60", "--clock", case["clock"], "--mode", run["mode"], run["dir"],
            run["command"]]
    proc = subprocess.run(argv, capture_output=True)
    try:
        result = json.loads(proc.stdout)
    except ValueError:
        return False, "dosrun gave no result: " + proc.stderr.decode("utf-8", "replace").strip()[-300:]
    if not result.get("prompt_display"):
        return False, "no prompt on the shell's screen (%s)" % result.get("status")
    if result["prompt_display"]["raw_escape_on_screen"]:
        return False, "an escape character shows on the shell's screen"
    rows, echo_col = dos_rows(result)
    problems = []
    for candidate in case["expected"]:
        problem = mismatch(candidate, rows, echo_col)
        if problem is None:
            moment = " (the clock at %s s)" % candidate["seconds"] if len(case["expected"]) > 1 else ""
            return True, "%d bytes%s" % (case["line_bytes"], moment)
        problems.append(problem)
    return False, min(problems, key=len) if len(problems) > 1 else problems[0]


def main():
    tool, dosrun = sys.argv[1], sys.argv[2]
    # Each DOSBox keeps a core busy: four at a time at most.
    jobs = min(int(sys.argv[3]) if len(sys.argv) > 3 else 4, 4)
    with tempfile.TemporaryDirectory(prefix="tavrin-dos-check.") as work:
        subprocess.run([tool, work], check=True)
        with open(os.path.join(work, "cases.json")) as fh:
            cases = json.load(fh)["cases"]
        runs = [(case, run) for case in cases for run in case["runs"]]
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(lambda cr: check(dosrun, *cr), runs))
    held = 0
    checks = [(case, host) for case in cases for host in case["host_checks"]]
    for case, host in checks:
        held += host["ok"]
        if not host["ok"]:
            print("FAIL host %-14s %s: %s" % (case["id"], host["what"], host["detail"]))
    for case in cases:
        ok = sum(host["ok"] for host in case["host_checks"])
        print("%-4s host %-14s %d of %d: the files written, row 25, the prompt loaded back" %
              ("ok" if ok == len(case["host_checks"]) else "FAIL", case["id"], ok, len(case["host_checks"])))
    passed = 0
    for (case, run), (ok, detail) in zip(runs, results):
        passed += ok
        print("%-4s %-4s %-14s %s: %s" % ("ok" if ok else "FAIL", run["kind"], case["id"], case["what"], detail))
    print("dos-check: %d of %d checks on the host of what the program wrote and loaded back" % (held, len(checks)))
    print("dos-check: %d of %d screens of FreeDOS's shell as the program's preview shows them under FreeDOS" %
          (passed, len(runs)))
    return 0 if passed == len(runs) and held == len(checks) else 1


if __name__ == "__main__":
    sys.exit(main())
