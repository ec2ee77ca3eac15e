#!/usr/bin/env python3
"""Writes resource_ids.h: one constant per named resource id of resources/en/.

A strings line "<id> <NAME><TAB><text>" names a string; a "name" member names
a dialog (its key is the id), and a control, menu item or accelerator entry
(its "id" member); a line "<id> <NAME>" of ids.txt, beside the language
folders, names a picture, a template, a cursor or a command the code makes. One name with two ids is an error; several names for one
id, and the same name given twice with the same id, are fine. The header is
rewritten only when its text changes, so a build recompiles only when an id
changes.

Usage: resource-ids.py <resources/en folder> <output header>
"""

import json
import os
import re
import sys

NAME = re.compile(r"^[A-Z_][A-Z0-9_]*$")


def fail(where, message):
    sys.exit(f"{where}: {message}")


def add(names, name, value, where):
    if not isinstance(name, str) or not NAME.match(name):
        fail(where, f"{name!r} is not an id name (upper case, digits, _)")
    if not isinstance(value, int) or isinstance(value, bool):
        fail(where, f"{name} has no numeric id")
    old = names.get(name)
    if old is not None and old[0] != value:
        fail(where, f"{name} is {value} here and {old[0]} in {old[1]}")
    names.setdefault(name, (value, where))


def strings_file(path, names):
    with open(path, encoding="utf-8-sig") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#") or "\t" not in line:
                continue
            key = line.split("\t", 1)[0]
            if " " in key:
                ident, name = key.split(" ", 1)
                add(names, name, int(ident), f"{path}:{number}")


def ids_file(path, names):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            where = f"{path}:{number}"
            if len(parts) != 2 or not parts[0].isdigit():
                fail(where, "expected \"<id> <NAME>\"")
            add(names, parts[1], int(parts[0]), where)


def walk(node, names, where, own_id=None):
    if isinstance(node, dict):
        ident = node.get("id", own_id)
        if "name" in node:
            add(names, node["name"], ident, where)
        for key, value in node.items():
            if key not in ("name", "id"):
                walk(value, names, where)
    elif isinstance(node, list):
        for value in node:
            walk(value, names, where)


def json_file(path, names):
    with open(path, encoding="utf-8") as f:
        try:
            tree = json.load(f)
        except json.JSONDecodeError as e:
            fail(path, str(e))
    for key, entry in tree.items():
        walk(entry, names, f"{path} (entry {key})", int(key))


def main():
    folder, output = sys.argv[1], sys.argv[2]
    names = {}
    ids = os.path.join(os.path.dirname(os.path.abspath(folder)), "ids.txt")
    if os.path.exists(ids):
        ids_file(ids, names)
    for file in sorted(os.listdir(folder)):
        path = os.path.join(folder, file)
        if re.match(r"^strings(-[\w.-]+)?\.txt$", file):
            strings_file(path, names)
        elif re.match(r"^(dialogs|menus|accelerators)(-[\w.-]+)?\.json$", file):
            json_file(path, names)
    lines = ["#pragma once",
             "// Generated from resources/en/ by scripts/resource-ids.py: do not edit.",
             "// Each name is defined where its resource is: a strings line or a",
             "// \"name\" member of a dialog, control, menu item or accelerator.",
             ""]
    for name in sorted(names):
        lines.append(f"inline constexpr int {name} = {names[name][0]};")
    text = "\n".join(lines) + "\n"
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
