#!/usr/bin/env python3
"""Prints the sources of ours a build's compile_commands.json compiles, one a line, sorted
(the generated moc and resource files left out): what `make lint` runs clang-tidy over."""
import json
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    files = {entry["file"] for entry in json.load(f) if "_autogen/" not in entry["file"]}
print("\n".join(sorted(files)))
