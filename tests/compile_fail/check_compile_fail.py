#!/usr/bin/env python3
"""Compiles each `#if ECRIT == n // reason` block of a source alone, with the
command the build compiled the source with (compile_commands.json), and
passes when the source without them (the control) compiles and every block
is refused for its own reason:

- the first error the compiler gives lies inside the block (so an error
  anywhere else, or a plain type error the block did not mean, is no pass);
- that error is the block's reason:
    read-only   a write to something read only (a const record, a const
                polygon, a const thumbnail's pixels);
    private     a member the model keeps to itself (its generic edit, the
                session's writers, the records behind a friend that only
                the tests' build knows);
    no-member   a member a window's face of the model does not have;
    undeclared  a name only the model's and the tests' builds declare (the
                run's writable lists, the model's generic edit of a set);
    sources     the block compiles, but scripts/check-sources refuses its
                text outside model/ (a const_cast).

A block line the check cannot read (`#if ECRIT==19`, `#ifdef ECRIT`, an
unknown reason, a number used twice) fails the check: a block never goes
unchecked.

Only the compiler's verdict matters, so each compile checks the syntax only
(no debug information, optimisation or output), the headers the source
includes first are parsed once into a precompiled header every compile
starts from, and the compiles run side by side (--jobs, by default one a
core this process may use). Every block is first compiled in one go, all of
them on: a block whose first error there lies inside it and is its reason is
refused for it (the compiler reads a function body in order, so that error
is the one the block gives alone). Every other block, and every `sources`
block, is then compiled alone, which alone decides for it.

Usage: check_compile_fail.py compile_commands.json source.cpp [--jobs N]
"""

import concurrent.futures
import importlib.machinery
import importlib.util
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^#if ECRIT == (\d+) // ([a-z-]+)$")
# Any preprocessor line that names ECRIT: each must be a block line of the
# form above or the `#endif` closing one.
MENTIONS = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef)\b.*\bECRIT\b")

# GCC's and Clang's words for each reason, read on the block's first error.
# GCC quotes with ‘ ’ on a UTF-8 terminal and ' ' otherwise.
Q, E = "[‘']", "[’']"
REASONS = {
    "read-only": re.compile(
        r"read-only (object|location|variable|member)"
        rf"|passing {Q}(const [^’']*|[^’']* const){E} as {Q}this{E} argument discards qualifiers"
        rf"|binding reference of type {Q}[^’']*{E} to {Q}(const [^’']*|[^’']* const){E} discards qualifiers"
        rf"|invalid conversion from {Q}[^’']*{E} (\{{aka {Q})?(const [^’']*|[^’']* const\*){E}\}}? to {Q}[^’']*{E}"
        rf"|invalid conversion from {Q}(const [^’']*|[^’']* const\*){E} to {Q}[^’']*{E}"
        r"|cannot assign to (variable|return value) .* const-qualified"
        rf"|drops {Q}const{E} qualifier"
        # std::swap takes two records it may write: a const one is no candidate.
        rf"|no matching function for call to {Q}swap\(const [^’']*&, "),
    "private": re.compile(r"is private within this context|is a private member of|is protected within this context"),
    "no-member": re.compile(r"has no member named|no member named"),
    "undeclared": re.compile(r"was not declared in this scope|use of undeclared identifier"),
}
SOURCES = "sources"


def command_for(database, source):
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    for entry in entries:
        if os.path.realpath(os.path.join(entry["directory"], entry["file"])) == os.path.realpath(source):
            words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            return entry["directory"], words
    return None, None


def without_output(words):
    """The build's command without its output, dependency, debug and
    optimisation flags (and the source, added back by each compile): none
    changes what the compiler accepts."""
    kept = []
    skip = False
    for w in words:
        if skip:
            skip = False
            continue
        if w in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if w in ("-MD", "-MMD", "-c") or w.endswith("ccache") or re.match(r"^-(g|O)", w):
            continue
        kept.append(w)
    return kept


def included_first(lines):
    """The `#include` lines that open the source (before anything but
    comments and blank lines): the headers every compile of it parses."""
    includes = []
    for line in lines:
        text = line.strip()
        if text.startswith("#include"):
            includes.append(text)
        elif text and not text.startswith("//"):
            break
    return includes


def precompiled(command, directory, source, lines, work):
    """Flags that start a compile of `source` from its opening headers,
    parsed once here; none when they cannot be precompiled (each compile
    then parses them itself, as a source's own includes always do)."""
    includes = included_first(lines)
    if not includes:
        return []
    header = os.path.join(work, "opening.h")
    with open(header, "w", encoding="utf-8") as f:
        f.write("\n".join(includes) + "\n")
    # The source's own folder first for quoted includes, as from the source.
    quote = ["-iquote", os.path.dirname(os.path.abspath(source))]
    result = subprocess.run(command + quote + ["-x", "c++-header", header, "-o", header + ".gch"],
                            cwd=directory, capture_output=True, text=True)
    if result.returncode != 0:
        return []
    return quote + ["-include", header]


def read_blocks(text):
    """{n: (reason, first line, last line)} and the lines it cannot read."""
    blocks, unreadable = {}, []
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if not MENTIONS.match(line):
            continue
        m = BLOCK.match(line)
        if not m or m.group(2) not in list(REASONS) + [SOURCES] or int(m.group(1)) in blocks:
            unreadable.append(f"line {i + 1}: {line.strip()}")
            continue
        end = next((j for j in range(i + 1, len(lines)) if lines[j].strip().startswith("#endif")), None)
        if end is None or any(lines[j].lstrip().startswith("#if") for j in range(i + 1, end)):
            unreadable.append(f"line {i + 1}: {line.strip()} (no plain #endif closes it)")
            continue
        blocks[int(m.group(1))] = (m.group(2), i + 1, end + 1)
    return blocks, unreadable


def check_sources_rules():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-sources")
    loader = importlib.machinery.SourceFileLoader("check_sources", path)
    spec = importlib.util.spec_from_loader("check_sources", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def errors_in(output, path):
    """(line, message) of each error the compiler gives in `path`, in order."""
    name = os.path.realpath(path)
    found = []
    for line in output.splitlines():
        m = re.match(r"^(.*?):(\d+):(\d+:)? (fatal )?error: (.*)$", line)
        if m and os.path.exists(m.group(1)) and os.path.realpath(m.group(1)) == name:
            found.append((int(m.group(2)), m.group(5)))
    return found


def every_block_on(lines, blocks, work, source):
    """A copy of the source, line for line, with every block on."""
    on = list(lines)
    for _, first, _ in blocks.values():
        on[first - 1] = "#if 1"
    path = os.path.join(work, "every_block", os.path.basename(source))
    os.makedirs(os.path.dirname(path))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(on))
    return path


def first_error(output, source):
    """(line, message) of the first error the compiler gives in `source`."""
    name = os.path.realpath(source)
    for line in output.splitlines():
        m = re.match(r"^(.*?):(\d+):(\d+:)? (fatal )?error: (.*)$", line)
        if m:
            where = os.path.realpath(m.group(1)) if os.path.exists(m.group(1)) else m.group(1)
            return (int(m.group(2)) if where == name else None), m.group(5)
    return None, None


def main():
    arguments = sys.argv[1:]
    jobs = len(os.sched_getaffinity(0))
    if "--jobs" in arguments:
        i = arguments.index("--jobs")
        jobs = max(1, int(arguments[i + 1]))
        del arguments[i:i + 2]
    database, source = arguments
    with open(source, encoding="utf-8") as f:
        text = f.read()
    blocks, unreadable = read_blocks(text)
    if unreadable:
        print(f"{source}: block lines the check cannot read (write `#if ECRIT == n // reason`, "
              f"reason one of {', '.join(list(REASONS) + [SOURCES])}):")
        print("\n".join(unreadable))
        return 1
    if not blocks:
        print(f"{source}: no `#if ECRIT == n // reason` block")
        return 1
    directory, words = command_for(database, source)
    if not words:
        print(f"{source}: not in {database}: the control was not built")
        return 1
    lines = text.split("\n")
    command = [w for w in without_output(words) if os.path.realpath(os.path.join(directory, w)) !=
               os.path.realpath(source)]
    with tempfile.TemporaryDirectory() as work:
        command += precompiled(command, directory, source, lines, work)

        def compile_with(flags, path=source):
            # The source's own folder first for quoted includes, wherever
            # the copy compiled stands.
            quote = ["-iquote", os.path.dirname(os.path.abspath(source))]
            return subprocess.run(command + quote + ["-fsyntax-only"] + flags + [os.path.abspath(path)],
                                  cwd=directory, capture_output=True, text=True)

        together = every_block_on(lines, blocks, work, source)
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            control = pool.submit(compile_with, [])
            all_on = pool.submit(compile_with, [], together)
            control = control.result()
            all_on = all_on.result()
            errors = errors_in(all_on.stdout + all_on.stderr, together)
            # Refused in one go: the first error inside the block, for its reason.
            refused_together = {}
            for n, (reason, first, last) in blocks.items():
                inside = [e for e in errors if first < e[0] < last]
                if reason != SOURCES and inside and REASONS[reason].search(inside[0][1]):
                    refused_together[n] = inside[0]
            results = {n: pool.submit(compile_with, [f"-DECRIT={n}"]) for n in blocks if n not in refused_together}
            results = {n: r.result() for n, r in results.items()}
    if control.returncode != 0:
        print(f"{source}: the control, which only reads, does not compile:")
        print((control.stdout + control.stderr)[:4000])
        return 1
    failures = 0
    for n, (reason, first, last) in sorted(blocks.items()):
        if n in refused_together:
            line, message = refused_together[n]
            print(f"{source}: block {n} refused as {reason}: line {line}: {message}")
            continue
        result = results[n]
        output = result.stdout + result.stderr
        if reason == SOURCES:
            rules = check_sources_rules()
            found = [f for i in range(first, last - 1)
                     for f in rules.findings("counter/window.cpp", i + 1, lines[i])]
            if result.returncode != 0:
                print(f"{source}: block {n} was to compile and be refused by check-sources, but does not compile:")
                print(output[:2000])
                failures += 1
            elif not found:
                print(f"{source}: block {n} compiled and check-sources lets it pass")
                failures += 1
            else:
                print(f"{source}: block {n} refused by check-sources: {found[0]}")
            continue
        if result.returncode == 0:
            print(f"{source}: block {n} compiled: the window reached what it must not")
            failures += 1
            continue
        line, message = first_error(output, source)
        if line is None or not first < line < last:
            print(f"{source}: block {n} ({first}-{last}) failed, but its first error is elsewhere (line {line}): "
                  f"{message}")
            failures += 1
        elif not REASONS[reason].search(message):
            print(f"{source}: block {n} failed, but not as {reason}: line {line}: {message}")
            failures += 1
        else:
            print(f"{source}: block {n} refused as {reason}: line {line}: {message}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
