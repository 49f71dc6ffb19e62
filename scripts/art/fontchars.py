#!/usr/bin/env python3
"""Prints the characters a font subset must keep: printable ASCII, the characters of the
language tables named (a table name, or "all"), and every table's own language name, so the
language list shows in any language."""
import json
import pathlib
import sys

folder, which = pathlib.Path(sys.argv[1]), sys.argv[2]
chars = {chr(c) for c in range(0x20, 0x7F)}
for table in sorted(folder.glob("*.json")):
    terms = json.loads(table.read_text(encoding="utf-8"))
    if which == "all" or table.stem == which:
        for text in terms.values():
            chars.update(text)
    chars.update(terms.get("LANGUAGE_NAME", ""))
chars.discard("\n")
sys.stdout.write("".join(sorted(chars)))
