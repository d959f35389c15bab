#!/usr/bin/env python3
"""Builds the include graph of engine/ and src/ by folder and fails on a folder loop.

A folder may not include one that includes it back, directly or around a longer cycle, and
src/framework/core, the floor the framework's managers stand on, may include no other folder
of the framework. Edges named in the allow-list (one "from -> to  # why" a line) are left out
of both checks while someone removes them; an entry that no longer matches an include fails,
so the list only shrinks.

Usage: include-graph.py [--allow FILE] [--print] [ROOT]
"""
import argparse
import os
import re
import sys

SOURCE_DIRS = ("engine", "src")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
CORE = "src/framework/core"
FRAMEWORK = "src/framework/"


def folder_of_include(spelling, including_folder, folders):
    """The folder an include names: "engine/..." as it is, any other root under src/."""
    if "/" not in spelling:
        return including_folder
    head = os.path.dirname(spelling)
    for candidate in (head, "src/" + head):
        if candidate in folders:
            return candidate
    return None


def build_graph(root):
    """Maps each folder to {folder it includes: first file that does}."""
    files = []
    for top in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SUFFIXES):
                    files.append(os.path.relpath(os.path.join(dirpath, name), root))
    folders = {os.path.dirname(f) for f in files}
    graph = {folder: {} for folder in folders}
    for path in sorted(files):
        folder = os.path.dirname(path)
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = source.read()
        for spelling in INCLUDE.findall(text):
            target = folder_of_include(spelling, folder, folders)
            if target and target != folder:
                graph[folder].setdefault(target, path)
    return graph


def read_allow_list(path):
    allowed = {}
    if not path:
        return allowed
    with open(path, encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            entry = line.split("#", 1)[0].strip()
            if not entry:
                continue
            parts = [part.strip() for part in entry.split("->")]
            if len(parts) != 2 or not all(parts):
                sys.exit(f"{path}:{number}: expected 'from -> to', got {line.strip()!r}")
            allowed[(parts[0], parts[1])] = number
    return allowed


def loops(graph):
    """The strongly connected groups of two or more folders (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, targets = work[-1]
            advanced = False
            for target in targets:
                if target not in index:
                    index[target] = low[target] = counter
                    counter += 1
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(graph[target]))))
                    advanced = True
                    break
                if target in on_stack:
                    low[node] = min(low[node], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return sorted(groups)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--allow", help="file of known edges left out of the checks")
    parser.add_argument("--print", action="store_true", help="print every folder's includes")
    args = parser.parse_args()

    graph = build_graph(args.root)
    allowed = read_allow_list(args.allow)
    if args.print:
        for folder in sorted(graph):
            print(f"{folder} -> {', '.join(sorted(graph[folder])) or '(nothing)'}")

    faults = []
    for (source, target), number in sorted(allowed.items(), key=lambda item: item[1]):
        if target not in graph.get(source, {}):
            faults.append(f"{args.allow}:{number}: {source} no longer includes {target}: "
                          "take the entry out")
    checked = {folder: {target: path for target, path in targets.items()
                        if (folder, target) not in allowed}
               for folder, targets in graph.items()}

    for target, path in sorted(checked.get(CORE, {}).items()):
        if target.startswith(FRAMEWORK):
            faults.append(f"{CORE} includes {target} ({path}): core stands below the managers")
    for group in loops(checked):
        members = set(group)
        edges = [f"  {folder} -> {target} ({path})" for folder in group
                 for target, path in sorted(checked[folder].items()) if target in members]
        faults.append("folders include each other: " + ", ".join(group) + "\n" + "\n".join(edges))

    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
