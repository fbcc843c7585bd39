#!/usr/bin/env python3
"""Checks Doxygen's XML output for enumerators without documentation.

Doxygen warns about every undocumented public function, variable, type and member, but not
about an undocumented enumerator, and the library keeps many of its constants as enumerators.
Usage: docs_check.py XML_DIR. Prints one line per undocumented enumerator, as file:line, and
exits 1 when there is any.
"""
import glob
import os
import sys
import xml.etree.ElementTree as ET


def described(element):
    for tag in ("briefdescription", "detaileddescription"):
        node = element.find(tag)
        if node is not None and "".join(node.itertext()).strip():
            return True
    return False


def main(xml_dir):
    seen = set()
    missing = []
    files = glob.glob(os.path.join(xml_dir, "*.xml"))
    if not files:
        print(f"docs_check: no Doxygen XML in {xml_dir}", file=sys.stderr)
        return 1
    for path in sorted(files):
        root = ET.parse(path).getroot()
        for enum in root.iter("memberdef"):
            if enum.get("kind") != "enum":
                continue
            for value in enum.findall("enumvalue"):
                name = value.findtext("name", "").strip()
                where = enum.find("location")
                file = where.get("file", "?") if where is not None else "?"
                line = where.get("line", "?") if where is not None else "?"
                key = (file, name)
                if key in seen:
                    continue
                seen.add(key)
                if not described(value):
                    missing.append(f"{file}:{line}: enumerator {name} is not documented")
    for m in missing:
        print(m, file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build-docs/xml"))
