#!/usr/bin/env python3
"""The layers of src/, from the bottom up: a file of a layer includes headers of its own layer
and of the layers below it only. Also checked: every folder of src/ is a layer, and the layer
block of docs/architecture.md names the same folders in the same order (top first).

    check-layers.py [ROOT]     ROOT: the source tree (default: the folder above this script)

Prints every back include as "path:line: includes folder/header.h of a higher layer" and exits
1 when it finds one (or another fault), 0 when the tree keeps its layers.
"""

import pathlib
import re
import sys

# The one place the order is written: each layer may include the ones before it.
LAYERS = ["work", "calc", "screen", "book", "optimize", "workspace", "project", "report", "cli", "app"]

# Include prefixes that are not folders of src/: generated headers every layer may use.
GENERATED = {"ormolan"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".cpp"}


def back_includes(root):
    faults = []
    src = root / "src"
    rank = {name: i for i, name in enumerate(LAYERS)}
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in rank:
            faults.append(f"src/{folder}: a folder of no layer (add it to LAYERS in {pathlib.Path(__file__).name})")
    for name in LAYERS:
        if name not in folders:
            faults.append(f"src/{name}: a layer without a folder")
    for folder in folders:
        if folder not in rank:
            continue
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                included = match.group(1)
                top = included.split("/", 1)[0]
                where = f"{path.relative_to(root)}:{number}"
                if top in GENERATED:
                    continue
                if top not in rank:
                    faults.append(f"{where}: includes {included} of no layer")
                elif rank[top] > rank[folder]:
                    faults.append(f"{where}: includes {included} of a higher layer ({top} above {folder})")
    return faults


def documented_order(root):
    """The folders of the layer block of docs/architecture.md, top first."""
    doc = root / "docs" / "architecture.md"
    if not doc.exists():
        return None
    lines = doc.read_text(encoding="utf-8").splitlines()
    try:
        start = lines.index("## Layers") + 1
    except ValueError:
        return None
    names = []
    for line in lines[start:]:
        if line.startswith("## "):
            break
        match = re.match(r"^    (\w+)\s", line + " ")
        if match:
            names.append(match.group(1))
    return names


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = back_includes(root)
    shown = documented_order(root)
    if shown is not None and shown != list(reversed(LAYERS)):
        faults.append(
            "docs/architecture.md: the layer block names " + ", ".join(shown) + "; the layers are, top first, " +
            ", ".join(reversed(LAYERS)))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("layers: " + " < ".join(LAYERS) + ": every include goes down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
