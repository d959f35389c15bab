#!/usr/bin/env python3
"""Checks that the documents still match the tree: their links and their command examples.

Every relative link of README.md, CONVENTIONS.md and docs/*.md names a file that exists, and
an anchor names a heading of that file. The runnable examples are the lines of ```sh blocks
and the "$ " lines of ```text sessions; each program they run exists (build*/bin/NAME is
looked for in BIN_DIR, other paths from the root, bare names on PATH), each path into the
tree they name exists, and each --option given to a built program appears in its --help.

Usage: check-doc-examples.py ROOT BIN_DIR [DOC...]   (default: the project's documents)
"""
import glob
import os
import re
import shlex
import subprocess
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```(\S*)\s*$")
BUILT = re.compile(r"^build[^/]*/bin/([^/]+)$")
TREE_DIRS = ("scripts/", "docs/", "assets/", "tests/", "bench/", "packaging/")
SEPARATORS = {"|", "||", "&", "&&", ";"}


def slug(heading):
    """The anchor a Markdown renderer gives a heading: lower case, punctuation dropped."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as f:
        return {slug(line.lstrip("#")) for line in f if re.match(r"#{1,6} ", line)}


def examples(lines):
    """(line number, command) for every runnable line of the document."""
    kind = None
    for number, line in enumerate(lines, 1):
        fence = FENCE.match(line)
        if fence:
            kind = None if kind is not None else fence.group(1)
        elif kind == "sh" and line.strip() and not line.lstrip().startswith("#"):
            yield number, line
        elif kind == "text" and line.startswith("$ "):
            yield number, line[2:]


def commands(line):
    """The simple commands of a shell line, each a list of words."""
    lexer = shlex.shlex(line, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    words, current = [], []
    for token in lexer:
        if token in SEPARATORS:
            words.append(current)
            current = []
        else:
            current.append(token)
    words.append(current)
    return [w for w in words if w]


class Checker:
    def __init__(self, root, bin_dir):
        self.root, self.bin_dir = root, bin_dir
        self.helps = {}
        self.faults = []

    def fault(self, where, message):
        self.faults.append(f"{where}: {message}")

    def help_of(self, program):
        if program not in self.helps:
            try:
                done = subprocess.run([program, "--help"], capture_output=True, text=True,
                                      timeout=60, stdin=subprocess.DEVNULL)
                self.helps[program] = done.stdout + done.stderr
            except (OSError, subprocess.TimeoutExpired) as error:
                self.helps[program] = ""
                self.fault(program, f"--help failed: {error}")
        return self.helps[program]

    def check_links(self, doc, lines):
        for number, line in enumerate(lines, 1):
            for target in LINK.findall(line):
                if re.match(r"[a-z]+:", target):
                    continue
                path, _, anchor = target.partition("#")
                file = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
                where = f"{os.path.relpath(doc, self.root)}:{number}"
                if not os.path.exists(file):
                    self.fault(where, f"the link '{target}' names no file")
                elif anchor and (not file.endswith(".md") or anchor not in anchors(file)):
                    self.fault(where, f"the link '{target}' names no heading")

    def check_command(self, where, words):
        program, built = words[0], BUILT.match(words[0])
        if built and built.group(1).startswith("bench_") and os.environ.get("MIMBLETON_DOCS_NO_BENCHES") == "1":
            return  # a build without the benchmarks (the sanitizer's) has none to ask
        if built:
            path = os.path.join(self.bin_dir, built.group(1))
        elif "/" in program:
            path = os.path.join(self.root, program)
        else:
            path = None
            if subprocess.run(["sh", "-c", 'command -v "$1"', "sh", program],
                              capture_output=True).returncode != 0:
                self.fault(where, f"'{program}' is not on PATH")
        if path is not None and not os.access(path, os.X_OK):
            self.fault(where, f"'{program}' is no program ({path})")
            return
        for word in words[1:]:
            if word.startswith(TREE_DIRS) and not os.path.exists(os.path.join(self.root, word)):
                self.fault(where, f"'{word}' is not in the tree")
            if built and word.startswith("--"):
                option = word.split("=", 1)[0]
                if option not in self.help_of(path):
                    self.fault(where, f"'{program} --help' does not name {option}")

    def check(self, doc):
        with open(doc, encoding="utf-8") as f:
            lines = f.read().split("\n")
        self.check_links(doc, lines)
        for number, line in examples(lines):
            where = f"{os.path.relpath(doc, self.root)}:{number}"
            try:
                for words in commands(line):
                    self.check_command(where, words)
            except ValueError as error:
                self.fault(where, f"not a shell line ({error})")


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root, bin_dir = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    docs = argv[3:] or [os.path.join(root, "README.md"), os.path.join(root, "CONVENTIONS.md"),
                        *sorted(glob.glob(os.path.join(root, "docs", "*.md")))]
    checker = Checker(root, bin_dir)
    for doc in docs:
        checker.check(os.path.abspath(doc))
    for fault in checker.faults:
        print(fault, file=sys.stderr)
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
