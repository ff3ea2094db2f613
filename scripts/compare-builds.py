#!/usr/bin/env python3
"""Runs two builds of kovane_hdl on the same designs and compares what they
write, byte for byte: the gate JSON (--gates), the UDM JSON (--udm and
--udm-from-gates), the exit status and the messages.

usage: compare-builds.py --old PATH --new PATH [--jobs N] [--work DIR] [--modes LIST]
                         [--args "ARG ..."] [--case "NAME|TOP|ARG ...|FILE ..."]...
                         [DIR_OR_FILE ...]

Each Verilog, SystemVerilog or VHDL file under the folders given (default:
tests/fixtures) is run alone once per module or entity it declares, as the
top, with the --args given (-I, --search-dir ...). A --case gives a design
of several files: its name, top, extra arguments (may be empty) and files,
between '|'. --modes picks among gates, udm and udm_from_gates. Prints one
line per difference, with the message lines that differ, and a summary;
exits 1 when anything differs.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

HDL_SUFFIXES = (".v", ".sv", ".vh", ".svh", ".vhd", ".vhdl")
MODES = (("gates", "--gates"), ("udm", "--udm"), ("udm_from_gates", "--udm-from-gates"))
UNIT = re.compile(r"^\s*(?:module|macromodule|entity)\s+(\\?[A-Za-z_][\w$]*)", re.IGNORECASE | re.MULTILINE)


def tops_of(path):
    with open(path, encoding="latin-1") as handle:
        text = handle.read()
    text = re.sub(r"//[^\n]*|--[^\n]*", "", text)
    return sorted(set(UNIT.findall(text)))


def cases_under(paths, extra):
    cases = []
    for root in paths:
        files = [root] if os.path.isfile(root) else [
            os.path.join(folder, name) for folder, _, names in os.walk(root) for name in names]
        for path in sorted(files):
            if not path.endswith(HDL_SUFFIXES) or path.endswith((".vh", ".svh")):
                continue
            for top in tops_of(path):
                cases.append((os.path.relpath(path) + ":" + top, top, extra, [os.path.abspath(path)]))
    return cases


def run(binary, case, mode, folder):
    _, top, extra, files = case
    os.makedirs(folder)
    out = os.path.join(folder, "out.json")
    command = [binary, "--top", top, *extra, mode[1], out, *files]
    try:
        done = subprocess.run(command, cwd=folder, capture_output=True, timeout=900)
        status, text = done.returncode, done.stdout + done.stderr
    except subprocess.TimeoutExpired:
        status, text = "timeout", b""
    written = b""
    if os.path.exists(out):
        with open(out, "rb") as handle:
            written = handle.read()
    # The folder's name is the only thing that differs by design.
    return status, text.replace(folder.encode(), b"<work>"), written


def compare(old, new, case, mode, work):
    folder = tempfile.mkdtemp(dir=work)
    try:
        first = run(old, case, mode, os.path.join(folder, "old"))
        second = run(new, case, mode, os.path.join(folder, "new"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    differences = [what for what, a, b in zip(("status", "messages", "output"), first, second) if a != b]
    if "messages" in differences:
        # The lines that differ, for the reader to judge.
        old_lines, new_lines = first[1].splitlines(), second[1].splitlines()
        lines = [b"- " + line for line in old_lines if line not in new_lines]
        lines += [b"+ " + line for line in new_lines if line not in old_lines]
        differences.append("\n    " + "\n    ".join(line.decode("latin-1") for line in lines[:6]))
    return case[0], mode[0], differences, first[0], len(first[2])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--old", required=True)
    parser.add_argument("--new", required=True)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--work", default=None)
    parser.add_argument("--case", action="append", default=[])
    parser.add_argument("--modes", default=",".join(m[0] for m in MODES))
    parser.add_argument("--args", default="")
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args()
    args.old, args.new = os.path.abspath(args.old), os.path.abspath(args.new)
    cases = cases_under(args.paths or ([] if args.case else ["tests/fixtures"]), args.args.split())
    for spec in args.case:
        name, top, extra, files = spec.split("|")
        cases.append((name, top, extra.split(), [os.path.abspath(f) for f in files.split()]))
    modes = [m for m in MODES if m[0] in args.modes.split(",")]
    work = tempfile.mkdtemp(prefix="compare-builds-", dir=args.work)
    differing = ran = written = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = [pool.submit(compare, args.old, args.new, case, mode, work) for case in cases for mode in modes]
        for job in jobs:
            name, mode, differences, status, size = job.result()
            ran += 1
            written += size > 0
            if differences:
                differing += 1
                print("DIFFERS %s [%s]: %s" % (name, mode, ", ".join(differences)), flush=True)
    shutil.rmtree(work, ignore_errors=True)
    print("%d runs (%d wrote output), %d differ" % (ran, written, differing))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
