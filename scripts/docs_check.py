#!/usr/bin/env python3
"""Checks Doxygen's XML output for what Doxygen itself lets pass.

- An enumerator without documentation: Doxygen warns about every undocumented public function,
  variable, type and member, but not about an undocumented enumerator, and the library keeps
  many of its constants as enumerators.
- A function whose signature the reference shows otherwise than the header declares it: the
  return type and the argument list Doxygen renders are compared with the declaration read
  from the header at the place Doxygen names (a compiler attribute, which the reference
  leaves out on purpose, is dropped from the declaration first). This catches an attribute
  that Doxygen takes for part of the arguments, a type carried over from the declaration
  before, and characters lost from a type or an argument.
- A character literal in a documentation comment ('\\n', '.') that the reference does not
  show as written: Doxygen reads a backslash as the start of a command, and a full stop
  inside quotes can end the brief description there.

Usage: docs_check.py XML_DIR [SOURCE_DIR]. SOURCE_DIR is the folder Doxygen's file names are
relative to (default: the current one). Prints one line per fault, as file:line, and exits 1
when there is any.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

# Specifiers the reference shows as properties of a function (virtual, static, inline,
# explicit) rather than in its return type; Doxygen keeps constexpr in the type.
DROPPED_SPECIFIERS = {"virtual", "static", "inline", "explicit", "friend", "extern"}
CHAR_LITERAL = re.compile(r"'(?:\\.|[^'\\\s])'")


def text(node):
    return "" if node is None else "".join(node.itertext())


def described(element):
    for tag in ("briefdescription", "detaileddescription"):
        if text(element.find(tag)).strip():
            return True
    return False


def squeeze(s):
    """A signature with every blank removed: Doxygen spaces `Window& w` as `Window &w`."""
    return re.sub(r"\s+", "", s)


def skip_balanced(src, i, open_ch, close_ch):
    """The index just past the bracket that closes the one at src[i]; len(src) if none."""
    depth = 0
    while i < len(src):
        c = src[i]
        if c == open_ch:
            depth += 1
        elif c == close_ch:
            depth -= 1
            if depth == 0:
                return i + 1
        elif c in "\"'":
            i = skip_literal(src, i)
            continue
        i += 1
    return len(src)


def skip_literal(src, i):
    quote = src[i]
    i += 1
    while i < len(src) and src[i] != quote:
        i += 2 if src[i] == "\\" else 1
    return i + 1


def strip_attributes(s):
    """Drops GNU __attribute__((...)) and standard [[...]] attributes from declaration text."""
    out = []
    i = 0
    while i < len(s):
        if s.startswith("__attribute__", i):
            j = i + len("__attribute__")
            while j < len(s) and s[j].isspace():
                j += 1
            if j < len(s) and s[j] == "(":
                i = skip_balanced(s, j, "(", ")")
                continue
        if s.startswith("[[", i):
            end = s.find("]]", i)
            if end >= 0:
                i = end + 2
                continue
        out.append(s[i])
        i += 1
    return "".join(out)


def strip_template_prefix(s):
    s = s.lstrip()
    while s.startswith("template"):
        j = s.find("<")
        if j < 0:
            break
        depth = 0
        k = j
        while k < len(s):
            if s[k] == "<":
                depth += 1
            elif s[k] == ">":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        s = s[k + 1:].lstrip()
    return s


def declaration_start(lines, line_no):
    """The first line of the declaration whose name is on line `line_no` (1-based): the name's
    line and any lines above it that carry the start of the same declaration (a template
    head, a return type on a line of its own)."""
    first = line_no
    while first > 1:
        above = lines[first - 2].strip()
        if (not above or above.startswith("//") or above.startswith("#") or
                above.endswith((";", "{", "}", ":")) or above.startswith("}")):
            break
        first -= 1
    return first


class Declaration:
    def __init__(self, return_type, args):
        self.return_type = return_type
        self.args = args


def name_pattern(name):
    """The function's name as a header may spell it (`operator bool`, `operator =`: blanks
    anywhere between its characters), followed by its argument list, and not as the tail of a
    longer name (`reset` in `window_reset`, `Backend` in `~Backend`)."""
    spelt = r"\s*".join(re.escape(ch) for ch in name if not ch.isspace())
    return re.compile(r"(?<![\w~])" + spelt + r"\s*\(")


def strip_comments(s):
    """Blanks out // and /* */ comments, leaving literals alone."""
    out = []
    i = 0
    while i < len(s):
        if s.startswith("//", i):
            end = s.find("\n", i)
            i = len(s) if end < 0 else end
            continue
        if s.startswith("/*", i):
            end = s.find("*/", i + 2)
            i = len(s) if end < 0 else end + 2
            out.append(" ")
            continue
        if s[i] in "\"'":
            j = skip_literal(s, i)
            out.append(s[i:j])
            i = j
            continue
        out.append(s[i])
        i += 1
    return "".join(out)


def read_declaration(lines, line_no, name):
    """The return type and the argument list (with what follows it up to the body or the
    semicolon: const, noexcept, override, = 0, = delete) of the function `name` declared on
    line `line_no` (1-based). None when the name is not declared there. (Doxygen's column
    numbers are not used: they count a template's arguments otherwise than the line does.)"""
    if line_no < 1 or line_no > len(lines):
        return None
    name_line = strip_comments(lines[line_no - 1])
    found = name_pattern(name).search(name_line)
    if found is None:
        return None
    first = declaration_start(lines, line_no)
    head = strip_comments("\n".join(lines[first - 1:line_no - 1]))
    prefix = (head + "\n" + name_line[:found.start()]) if head else name_line[:found.start()]
    rest = strip_comments("\n".join(lines[line_no - 1:line_no + 40]))[found.end() - 1:]
    end = skip_balanced(rest, 0, "(", ")")
    # The tail: qualifiers up to the body, the end of the declaration or a member initialiser.
    j = end
    while j < len(rest):
        c = rest[j]
        if c in ";{":
            break
        if c == ":" and not rest.startswith("::", j) and rest[j - 1] != ":":
            break
        if c == "(":
            j = skip_balanced(rest, j, "(", ")")
            continue
        j += 1
    args = strip_attributes(rest[:j]).strip()
    return_type = strip_template_prefix(strip_attributes(prefix))
    words = return_type.split()
    while words and words[0] in DROPPED_SPECIFIERS:
        words.pop(0)
    return Declaration(" ".join(words), args)


def doc_comment(lines, line_no):
    """The documentation comment of the declaration on line `line_no`: the /// lines above it
    (and above a template head or a return type on lines of their own) and a trailing ///<."""
    comment = []
    own = lines[line_no - 1] if 0 < line_no <= len(lines) else ""
    trailing = own.find("///<")
    if trailing >= 0:
        comment.append(own[trailing + 4:])
    k = declaration_start(lines, line_no) - 1
    block = []
    while k >= 1 and lines[k - 1].lstrip().startswith("///"):
        block.insert(0, lines[k - 1].lstrip()[3:])
        k -= 1
    return block + comment


class Checker:
    def __init__(self, xml_dir, source_dir):
        self.xml_dir = xml_dir
        self.source_dir = source_dir
        self.faults = []
        self.sources = {}
        self.seen = set()

    def lines_of(self, file):
        if file not in self.sources:
            path = os.path.join(self.source_dir, file)
            try:
                with open(path, encoding="utf-8") as f:
                    self.sources[file] = f.read().split("\n")
            except OSError:
                self.sources[file] = None
        return self.sources[file]

    def fault(self, file, line, message):
        self.faults.append(f"{file}:{line}: {message}")

    def check_enumerators(self, enum, file, line):
        for value in enum.findall("enumvalue"):
            name = value.findtext("name", "").strip()
            key = ("enumerator", file, name)
            if key in self.seen:
                continue
            self.seen.add(key)
            if not described(value):
                self.fault(file, line, f"enumerator {name} is not documented")

    def check_signature(self, member, file, line):
        name = member.findtext("name", "").strip()
        lines = self.lines_of(file)
        if lines is None:
            self.fault(file, line, f"{name}: the header cannot be read")
            return
        decl = read_declaration(lines, line, name)
        if decl is None:
            self.fault(file, line, f"{name}: the header declares no such function there")
            return
        shown_type = text(member.find("type")).strip()
        shown_args = member.findtext("argsstring", "").strip()
        if squeeze(shown_type) != squeeze(decl.return_type):
            self.fault(file, line, f"{name}: the reference shows the return type "
                       f"'{shown_type}', the header declares '{decl.return_type}'")
        if squeeze(shown_args) != squeeze(decl.args):
            self.fault(file, line, f"{name}: the reference shows the arguments "
                       f"'{shown_args}', the header declares '{decl.args}'")

    def check_literals(self, element, file, line, what):
        lines = self.lines_of(file)
        if lines is None:
            return
        comment = " ".join(doc_comment(lines, line))
        shown = "".join(text(element.find(tag))
                        for tag in ("briefdescription", "detaileddescription",
                                    "inbodydescription"))
        # The brief and the details are joined by a blank in the reference; a literal split
        # between them (a brief that stopped inside it) does not count as shown.
        for literal in CHAR_LITERAL.findall(comment):
            if literal not in shown:
                self.fault(file, line, f"{what}: the reference loses {literal} from its "
                           f"description (write it in double backquotes, ``{literal}``)")

    def run(self):
        files = sorted(glob.glob(os.path.join(self.xml_dir, "*.xml")))
        if not files:
            print(f"docs_check: no Doxygen XML in {self.xml_dir}", file=sys.stderr)
            return 1
        functions = 0
        for path in files:
            root = ET.parse(path).getroot()
            for compound in root.iter("compounddef"):
                where = compound.find("location")
                if where is not None and compound.get("kind") in ("struct", "class"):
                    key = ("compound", compound.findtext("compoundname"))
                    if key not in self.seen:
                        self.seen.add(key)
                        self.check_literals(compound, where.get("file", "?"),
                                            int(where.get("line", "0")),
                                            compound.findtext("compoundname", "?"))
            for member in root.iter("memberdef"):
                where = member.find("location")
                if where is None:
                    continue
                file = where.get("declfile", where.get("file", "?"))
                line = int(where.get("declline", where.get("line", "0")))
                kind = member.get("kind")
                name = member.findtext("name", "").strip()
                if kind == "enum":
                    self.check_enumerators(member, file, line)
                key = (kind, file, line, name)
                if key in self.seen:
                    continue
                self.seen.add(key)
                self.check_literals(member, file, line, name)
                if kind == "function":
                    functions += 1
                    self.check_signature(member, file, line)
        if functions == 0:
            self.faults.append(f"{self.xml_dir}: the XML documents no function")
        for f in self.faults:
            print(f, file=sys.stderr)
        return 1 if self.faults else 0


def main(argv):
    xml_dir = argv[1] if len(argv) > 1 else "build-docs/xml"
    source_dir = argv[2] if len(argv) > 2 else "."
    return Checker(xml_dir, source_dir).run()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
