#!/usr/bin/env python3
"""Tests of docs_check.py over the XML Doxygen makes of small headers: each fault it is there
for is reported, and declarations written in the ways the public headers write them pass.

Usage: docs_check_test.py (needs doxygen on PATH). Exits 1 on a failure.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docs_check  # noqa: E402

DOXYFILE = """
INPUT = faults.h
OUTPUT_DIRECTORY = out
GENERATE_HTML = NO
GENERATE_LATEX = NO
GENERATE_XML = YES
XML_PROGRAMLISTING = NO
QUIET = YES
WARNINGS = NO
JAVADOC_AUTOBRIEF = YES
MARKDOWN_SUPPORT = YES
FULL_PATH_NAMES = NO
"""

HIDE_ATTRIBUTES = """
ENABLE_PREPROCESSING = YES
MACRO_EXPANSION = YES
EXPAND_ONLY_PREDEF = YES
PREDEFINED = "__attribute__(x)="
"""

# Each fault, the header that shows it and the words its report must hold. The header is
# rendered without the settings that hide attributes, as the reference was before it had them.
FAULTS = [
    ("an attribute read as part of the arguments",
     """/// Formats.
int format_into(int& w, const char* format, ...) __attribute__((format(printf, 2, 3)));
""", ["format_into", "arguments"]),
    ("the return type of the declaration before carried over",
     """/// Formats.
int format_into(int& w, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// The next character.
unsigned char next_char(const int& w);
""", ["next_char", "return type"]),
    ("a backslash escape read as a command",
     """/// The rows, each ended by '\\n'.
int rows_text();
""", ["rows_text", "'\\n'"]),
    ("a full stop in quotes that ends the brief",
     """/// A grid aligned with the text:
/// '.' stands for the usual attribute, a letter for the others.
int grid();
""", ["grid", "'.'"]),
]

# Declarations in the forms the public headers use, rendered with the reference's settings:
# none of them may be reported.
GOOD = """/// Formats. @param w The window. @param format The format.
int format_into(int& w, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// The next character.
unsigned char next_char(const int& w);
/// The rows, each ended by ``'\\n'``; a grid where ``'.'`` is the usual attribute.
int rows_text();
/// Pointers and references, defaults, a comment in place of a name, qualifiers.
const std::vector<int>& calls(const char* name = nullptr, int /*unused*/ = -1);
/// A type of values.
class Owner {
 public:
  /// Empty.
  Owner() noexcept;
  /// Not copied.
  Owner(const Owner&) = delete;
  /// Not copied.
  Owner& operator=(const Owner&) = delete;
  /// Gone.
  virtual ~Owner();
  /// True when it holds something.
  explicit operator bool() const noexcept { return held_; }
  /// Called at every step.
  virtual void step(std::int64_t /*ns*/) {}
  /// Waits.
  virtual int wait(int kind) = 0;

 private:
  bool held_ = false;
};
/// Twice n.
constexpr int twice(int n) { return 2 * n; }
/// A template.
template <typename T>
T same(T value);
"""


def run_doxygen(folder, header, extra):
    with open(os.path.join(folder, "faults.h"), "w", encoding="utf-8") as f:
        f.write(header)
    subprocess.run(["doxygen", "-"], input=DOXYFILE + extra, text=True, cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def faults_of(header, extra):
    with tempfile.TemporaryDirectory() as folder:
        run_doxygen(folder, header, extra)
        checker = docs_check.Checker(os.path.join(folder, "out", "xml"), folder)
        with open(os.devnull, "w") as quiet:
            stderr, sys.stderr = sys.stderr, quiet
            try:
                checker.run()
            finally:
                sys.stderr = stderr
        return checker.faults


def main():
    failures = 0
    for what, header, words in FAULTS:
        faults = faults_of(header, "")
        if not any(all(w in f for w in words) for f in faults):
            print(f"docs_check_test: {what}: no report with {words}; reports: {faults}",
                  file=sys.stderr)
            failures += 1
    faults = faults_of(GOOD, HIDE_ATTRIBUTES)
    for f in faults:
        print(f"docs_check_test: a right declaration reported: {f}", file=sys.stderr)
        failures += 1
    if failures == 0:
        print("docs_check_test: ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
