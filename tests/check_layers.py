#!/usr/bin/env python3
"""Fails on an include that runs against the layers of src/layers.txt.

Reads every #include "..." under src/ and checks that the folder it names belongs to the
including file's own layer or to one it builds on. Prints one line per offending include,
as FILE:LINE: what is wrong, and exits with status 1 when there is any.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(table):
    layers = {}  # name -> (folders, direct uses)
    for raw in table.read_text().splitlines():
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        held, _, uses = line.partition(":")
        name, *folders = held.split()
        for used in uses.split():
            if used not in layers:
                sys.exit(f"{table}: layer {name} builds on {used}, which is not a layer above it in the table")
        layers[name] = (folders, uses.split())
    return layers


def closure(layers):
    reach = {}
    for name, (_, uses) in layers.items():  # lowest first, so what a layer uses is known already
        reach[name] = {name}.union(*(reach[u] for u in uses))
    return reach


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    layers = read_layers(src / "layers.txt")
    reach = closure(layers)
    owner = {folder: name for name, (folders, _) in layers.items() for folder in folders}

    def layer_of(path):
        parts = pathlib.PurePosixPath(path).parts
        for n in (2, 1):
            if "/".join(parts[:n]) in owner:
                return owner["/".join(parts[:n])]
        return None

    shown = src.resolve().name  # files are named from the tree's own folder: src/platform/...
    problems = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        rel = file.relative_to(src).as_posix()
        mine = layer_of(rel)
        if mine is None:
            problems.append(f"{shown}/{rel}: in no layer of {shown}/layers.txt")
            continue
        for number, text in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(text)
            if not match or "/" not in match.group(1):
                continue  # a header beside the file, or a generated one
            theirs = layer_of(match.group(1))
            if theirs is None or theirs in reach[mine]:
                continue
            problems.append(f"{shown}/{rel}:{number}: the {mine} layer includes \"{match.group(1)}\" of the {theirs} "
                            f"layer, which it does not build on ({shown}/layers.txt)")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
