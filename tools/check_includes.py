#!/usr/bin/env python3
"""Checks every #include of the C and C++ sources against the include rules of
docs/ARCHITECTURE.md ("Modules and what each may include").

The rules are read from that document's two tables, so the document and the check
cannot drift apart:
- the module table: a row's first column names one or more folders or files in
  backticks (`engine/io`), its last column the modules they may include, in
  backticks; `engine/*` is every module below engine/, `*` is anything. Prose
  beside the backticked names is for the reader. A file belongs to the most
  specific row that names it or a folder above it; a module may always include
  itself.
- the system header table: a header (`SDL*`, `jni.h`) and the folders whose files
  may include it in angle brackets; other system headers are free.

A quoted include is resolved like the compiler does (the file's own folder, then
the include roots); one that names no file of the tree (a header the build makes)
is not ours to check. Exits 1 and prints file:line: message for every broken rule.
"""
import fnmatch
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOC = os.path.join(ROOT, "docs", "ARCHITECTURE.md")
# The include roots of the build (CMake's target_include_directories), in order.
INCLUDE_ROOTS = ["engine", "Classes", "."]
SOURCE_ENDINGS = (".cpp", ".h", ".c", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TICKS = re.compile(r"`([^`]+)`")


def table_after(lines, heading):
    """The rows (lists of cells) of the first table after the heading."""
    rows, seen, inside = [], False, False
    for line in lines:
        if line.startswith("#"):
            if seen and inside:
                break
            seen = line.strip("# \n").lower().startswith(heading.lower())
            continue
        if seen and line.startswith("|"):
            inside = True
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if not all(set(c) <= set("-: ") for c in cells):
                rows.append(cells)
        elif seen and inside:
            break
    return rows[1:]  # without the header row


def names_in(cell):
    """The backticked names of a cell, leaving out those inside (a remark)."""
    return TICKS.findall(re.sub(r"\([^()]*\)", "", cell))


def read_rules():
    with open(DOC, encoding="utf-8") as f:
        lines = f.readlines()
    # A module is a row: the folders and files of its first column share its rule.
    modules = {}
    for cells in table_after(lines, "Modules and what each may include"):
        names = tuple(n.rstrip("/") for n in names_in(cells[0]))
        if names:
            modules[names] = names_in(cells[-1])
    system = {}
    for cells in table_after(lines, "System headers"):
        for header in names_in(cells[0]):
            system[header] = names_in(cells[-1])
    if not modules:
        sys.exit("check_includes: no module table found in docs/ARCHITECTURE.md")
    return modules, system


def module_of(path, modules):
    """The module (row) whose most specific name is the path or a folder above it."""
    best, best_len = None, -1
    for names in modules:
        for name in names:
            if (path == name or path.startswith(name + "/")) and len(name) > best_len:
                best, best_len = names, len(name)
    return best


def allows(allowed, own, target):
    if target == own:
        return True
    for a in allowed:
        for name in target:
            if a == "*" or a == name:
                return True
            if a.endswith("/*") and name.startswith(a[:-1]):
                return True
    return False


def tracked_sources():
    out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"], cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    return [p for p in out.split("\n") if p.endswith(SOURCE_ENDINGS)]


def resolve(including, name, files):
    here = os.path.dirname(including)
    for base in [here] + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, name))
        if candidate in files:
            return candidate
    return None


def main():
    modules, system = read_rules()
    sources = tracked_sources()
    files = set(sources)
    problems = []
    for path in sources:
        own = module_of(path, modules)
        if own is None:
            problems.append("%s: in no module of the table" % path)
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                where = "%s:%d" % (path, number)
                if kind == "<":
                    for pattern, who in system.items():
                        if fnmatch.fnmatch(name, pattern) or fnmatch.fnmatch(name.split("/")[0], pattern):
                            if not any(path == w or path.startswith(w + "/") for w in who):
                                problems.append("%s: <%s> may be included only by %s" % (where, name, ", ".join(who)))
                    continue
                target_file = resolve(path, name, files)
                if target_file is None:
                    # A header the build makes or the system has: nothing of ours.
                    continue
                target = module_of(target_file, modules)
                if target is None:
                    problems.append('%s: "%s" is in no module of the table' % (where, name))
                elif not allows(modules[own], own, target):
                    problems.append('%s: %s may not include %s ("%s"); it may include %s' %
                                    (where, own[0], target[0], name, ", ".join(modules[own]) or "nothing of the tree"))
    for p in problems:
        print(p)
    if problems:
        print("check_includes: %d include(s) break the rules of docs/ARCHITECTURE.md" % len(problems))
        return 1
    print("check_includes: %d files follow the include rules" % len(sources))
    return 0


if __name__ == "__main__":
    sys.exit(main())
