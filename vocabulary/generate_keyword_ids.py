#!/usr/bin/env python3
"""Writes vocabulary/keyword_ids.h, the names of the keyword ids.

The names come from the descriptor rows of constructor_keywords.cpp and
operation_keywords.cpp (the same rows the keyword tables are built from):
ID_ followed by the display name, its long form after " : " where it has
one, with '-' written as '_'. Rerun after changing those rows:

    python3 vocabulary/generate_keyword_ids.py

from the top of the source tree (or pass the tree as the one argument).
"""
import pathlib
import re
import sys

ROW = re.compile(r'store\[(\d+)\]\.init_from_\w+\((\d+), "([^"]*)"')
# Display names kept as written for the console whose identifier is spelled right.
RENAMED = {"EXTRSUION-XYZ": "EXTRUSION-XYZ"}


def identifier(display):
    name = display.split(" : ", 1)[1] if " : " in display else display
    name = RENAMED.get(name, name)
    ident = "ID_" + name.replace("-", "_")
    if not re.fullmatch(r"ID_[A-Z0-9_]+", ident):
        sys.exit(f"no identifier for display name {display!r}")
    return ident


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    rows = {}
    for source in ("constructor_keywords.cpp", "operation_keywords.cpp"):
        for slot, id_text, display in ROW.findall((root / "vocabulary" / source).read_text()):
            if slot != id_text or int(slot) in rows:
                sys.exit(f"{source}: row {slot} names id {id_text} or repeats it")
            rows[int(slot)] = display
    count = len(rows)
    if sorted(rows) != list(range(count)):
        sys.exit("the descriptor ids are not 0 .. count - 1")
    names = [identifier(rows[i]) for i in range(count)]
    if len(set(names)) != count:
        sys.exit("two display names give one identifier")

    width = max(len(n) for n in names) + len(str(count)) + 4
    out = [
        "// GENERATED FILE - do not edit by hand: written by vocabulary/generate_keyword_ids.py",
        "// from the descriptor rows of constructor_keywords.cpp and operation_keywords.cpp;",
        "// rerun it after changing those rows. One name per keyword id (ID_ and the",
        "// display name, or its long form after \" : \", with '-' as '_'), for the",
        "// dispatchers, and the display names in id order.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <string_view>",
        "",
        '#include "vocabulary/keyword.h"',
        '#include "vocabulary/keyword_rows.h"',
        "",
        "namespace KW {",
        "",
        "enum KeywordName : KeywordId {",
    ]
    for i, name in enumerate(names):
        out.append(f"    {name + ' = ' + str(i) + ',':<{width}}  // {rows[i]}")
    out += [
        "};",
        "",
        f"static_assert({names[-1]} + 1 == keyword_count, \"one name per keyword id\");",
        "",
        "inline constexpr std::array<std::string_view, keyword_count> keyword_id_display_names = {",
    ]
    out += [f'    "{rows[i]}",' for i in range(count)]
    out += ["};", "", "}  // namespace KW", ""]
    (root / "vocabulary" / "keyword_ids.h").write_text("\n".join(out))


if __name__ == "__main__":
    main()
