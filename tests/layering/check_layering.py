#!/usr/bin/env python3
"""Checks that every src folder includes, and its library links, only what src/README.md allows,
and that no folder holds much more than a quarter of the source lines."""

import pathlib
import re
import sys


def read_rules(readme):
    """{folder: (library, {allowed folders})} from the table of src/README.md."""
    rules = {}
    for line in readme.read_text().splitlines():
        match = re.match(r"\| `(\w+)/` \| (.*) \| (.*) \|$", line)
        if not match:
            continue
        folder, what, allowed = match.groups()
        library = re.search(r"\((\w+)\)$", what)
        rules[folder] = (library.group(1) if library else None, set(re.findall(r"`(\w+)`", allowed)))
    return rules


def main():
    src = pathlib.Path(sys.argv[1])
    rules = read_rules(src / "README.md")
    library_folder = {library: folder for folder, (library, _) in rules.items() if library}
    problems = []
    for folder in sorted(p.name for p in src.iterdir() if p.is_dir()):
        if folder not in rules:
            problems.append(f"{folder}/ has no line in src/README.md")
            continue
        allowed = rules[folder][1] | {folder}
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for number, line in enumerate(path.read_text().splitlines(), 1):
                include = re.match(r'\s*#\s*include\s+"(\w+)/', line)
                if include and include.group(1) in rules and include.group(1) not in allowed:
                    problems.append(f"{path.relative_to(src)}:{number} includes {include.group(1)}/")
        cmake = src / folder / "CMakeLists.txt"
        text = cmake.read_text() if cmake.exists() else ""
        for links in re.findall(r"target_link_libraries\(\s*(\w+)([^)]*)\)", text):
            target, linked = links
            if library_folder.get(target) != folder:
                continue
            for library in linked.split():
                other = library_folder.get(library)
                if other and other not in allowed:
                    problems.append(f"{folder}/CMakeLists.txt: {target} links {library} of {other}/")
    # No folder holds more than about a quarter of the source lines: one job per folder.
    lines = {}
    for folder in rules:
        lines[folder] = sum(len(path.read_text().splitlines()) for path in (src / folder).rglob("*")
                            if path.suffix in (".cpp", ".h", ".js", ".css", ".html"))
    total = sum(lines.values())
    for folder, count in sorted(lines.items()):
        if count > total * 0.27:
            problems.append(f"{folder}/ holds {count} of the {total} source lines, more than a quarter")
    for problem in problems:
        print(problem)
    print(f"{len(rules)} folders checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
