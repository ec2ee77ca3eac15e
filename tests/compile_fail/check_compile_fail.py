#!/usr/bin/env python3
"""Compiles each `#if ECRIT == n` block of a source alone, with the command
the build compiled the source with (compile_commands.json), and passes when
the source without them (the control, which only reads) compiles and every
block fails to compile on a write to something read only.

Usage: check_compile_fail.py compile_commands.json source.cpp
"""

import json
import os
import re
import shlex
import subprocess
import sys

# GCC's and Clang's words for a write to something read only (the quotes
# around a type differ between them).
READ_ONLY = re.compile(r"read-only|const-qualified|discards qualifiers|const value|from .const |aka .const |type .const |\(const \w+&")


def command_for(database, source):
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    for entry in entries:
        if os.path.realpath(os.path.join(entry["directory"], entry["file"])) == os.path.realpath(source):
            words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            return entry["directory"], words
    return None, None


def without_output(words):
    kept = []
    skip = False
    for w in words:
        if skip:
            skip = False
            continue
        if w in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if w in ("-MD", "-MMD", "-c") or w.endswith("ccache"):
            continue
        kept.append(w)
    return kept


def main():
    database, source = sys.argv[1], sys.argv[2]
    directory, words = command_for(database, source)
    if not words:
        print(f"{source}: not in {database}: the control was not built")
        return 1
    with open(source, encoding="utf-8") as f:
        blocks = sorted({int(n) for n in re.findall(r"^#if ECRIT == (\d+)", f.read(), re.M)})
    if not blocks:
        print(f"{source}: no `#if ECRIT == n` block")
        return 1
    control = subprocess.run(without_output(words) + ["-fsyntax-only"], cwd=directory, capture_output=True, text=True)
    if control.returncode != 0:
        print(f"{source}: the control, which only reads, does not compile:")
        print((control.stdout + control.stderr)[:4000])
        return 1
    failures = 0
    for n in blocks:
        command = without_output(words) + ["-fsyntax-only", f"-DECRIT={n}"]
        result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        errors = [l for l in (result.stdout + result.stderr).splitlines() if "error" in l]
        if result.returncode == 0:
            print(f"{source}: block {n} compiled: a record was written outside the model")
            failures += 1
        elif not any(READ_ONLY.search(l) for l in errors):
            print(f"{source}: block {n} failed, but not on a read-only record:")
            print("\n".join(errors[:10]))
            failures += 1
        else:
            print(f"{source}: block {n} refused: {next(l for l in errors if READ_ONLY.search(l)).strip()}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
