#!/usr/bin/env python3
"""Checks the includes between the folders of src/core against their declared dependencies.

The layers file has one line per core folder, "folder: dependency dependency ...", as
src/core/CMakeLists.txt declares them. The check fails (exit 1, one line per fault) when
  - a core folder is not declared, or a declaration names an unknown folder;
  - the declarations form a cycle;
  - a core source includes a core folder that its own folder does not declare;
  - a core source includes Qt or a header of the windows or programs (the core holds no Qt).
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
# Folders of src/ above the core.
OUTSIDE_CORE = ("ui/", "images/", "app/", "cli/")


def read_layers(path):
    layers = {}
    faults = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            folder, sep, deps = line.partition(":")
            if not sep:
                faults.append(f"{path}:{number}: expected 'folder: dependencies', got '{line}'")
                continue
            layers[folder.strip()] = deps.split()
    return layers, faults


def find_cycle(layers):
    """One cycle of the declared dependencies as a list of folders (first == last), or None."""
    state = {}
    stack = []

    def visit(folder):
        state[folder] = "open"
        stack.append(folder)
        for dep in layers.get(folder, []):
            if state.get(dep) == "open":
                return stack[stack.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        stack.pop()
        state[folder] = "done"
        return None

    for folder in sorted(layers):
        if folder not in state:
            cycle = visit(folder)
            if cycle:
                return cycle
    return None


def core_folders(core):
    return sorted(
        name
        for name in os.listdir(core)
        if os.path.isdir(os.path.join(core, name))
        and any(f.endswith(SOURCE_SUFFIXES) for _, _, files in os.walk(os.path.join(core, name)) for f in files)
    )


def included_folder(core, source, target):
    """The core folder a quoted include names, or None when it names no core file."""
    if target.startswith("core/"):
        parts = target.split("/")
        return parts[1] if len(parts) > 2 else None
    # A relative include that climbs into another folder.
    resolved = os.path.normpath(os.path.join(os.path.dirname(source), target))
    rel = os.path.relpath(resolved, core)
    if rel.startswith(".."):
        return None
    return rel.split(os.sep)[0]


def check(core, layers):
    faults = []
    for folder, deps in sorted(layers.items()):
        for dep in deps:
            if dep not in layers:
                faults.append(f"core folder '{folder}' declares '{dep}', which is no declared core folder")
    cycle = find_cycle(layers)
    if cycle:
        faults.append("the core folders' declared dependencies form a cycle: " + " -> ".join(cycle))
    for folder in core_folders(core):
        if folder not in layers:
            faults.append(f"core folder '{folder}' has no declaration in src/core/CMakeLists.txt "
                          f"(quarnel_core_library({folder} DEPENDS ...))")
    for folder in sorted(layers):
        root = os.path.join(core, folder)
        allowed = set(layers[folder]) | {folder}
        for dirpath, _, files in sorted(os.walk(root)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                source = os.path.join(dirpath, name)
                shown = os.path.relpath(source, os.path.dirname(os.path.dirname(core)))
                with open(source, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        bracket, target = match.groups()
                        if bracket == "<":
                            if re.match(r"Q[A-Za-z]*(/|$)", target) or target.startswith("qt"):
                                faults.append(f"{shown}:{number}: includes <{target}>; the core holds no Qt")
                            continue
                        if target.startswith(OUTSIDE_CORE):
                            faults.append(f"{shown}:{number}: includes \"{target}\", which is above the core")
                            continue
                        used = included_folder(core, source, target)
                        if used is None or used in allowed:
                            continue
                        if used in layers and folder in reachable(layers, used):
                            why = f"{used} already depends on {folder}: this would be a cycle"
                        else:
                            why = f"'{folder}' does not declare '{used}' in src/core/CMakeLists.txt"
                        faults.append(f"{shown}:{number}: includes \"{target}\"; {why}")
    return faults


def reachable(layers, start):
    seen = set()
    todo = [start]
    while todo:
        folder = todo.pop()
        for dep in layers.get(folder, []):
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--layers", required=True, help="the declared dependencies, 'folder: deps' a line")
    parser.add_argument("--core", required=True, help="the src/core folder")
    args = parser.parse_args(argv)
    layers, faults = read_layers(args.layers)
    faults += check(args.core, layers)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
