// compare_report: runs every workload on every side (Panelite, ncurses and, when it was built,
// FINAL CUT) through a pseudo-terminal of 80 by 25 (TERM=xterm-256color, no COLORTERM), natively
// (several times, the sides taking turns) and once under callgrind, checks that the peers put up
// Panelite's screens frame by frame, prices the changes with the minimum model and prints the
// tables of figures, peak memory among them.
//
// Usage: compare_report [--bin DIR] [--out DIR] [--runs N] [--no-callgrind] [--frames]
//                       [--markdown] [WORKLOAD...]
//   --bin DIR       where the sides' programs (compare_panelite, ...) are (default: beside this
//                   program)
//   --out DIR       where the captures, result files and callgrind outputs go (default: DIR/out)
//   --runs N        native runs of each side (default 3): the CPU time is their median, as one
//                   run's moves with the machine's load; a run of a workload of few frames
//                   repeats its program up to about 1000 frames and takes the mean
//   --no-callgrind  leave out the instruction counts
//   --frames        also print each frame's bytes on every side and the minimum's
//   --markdown      print the table as Markdown too (as README.md shows it)
// Exit status 0 when the screens agree and every figure is reached, 1 when a figure is missed,
// 2 when something could not be measured or the screens differ.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "minimum.h"
#include "platform/terminal_caps.h"
#include "side_runs.h"
#include "workloads.h"

namespace {

using namespace compare;

// The sides: Panelite first, then the peers it is compared with.
struct Side {
  const char* program;  // compare_<program>
  const char* name;     // in messages and headings
  const char* tag;      // in the console table's headings
};
constexpr Side SIDES[] = {
    {"panelite", "Panelite", "P"},
    {"ncurses", "ncurses", "nc"},
#ifdef COMPARE_WITH_FINALCUT
    {"finalcut", "FINAL CUT", "fc"},
#endif
};
constexpr std::size_t SIDE_COUNT = sizeof SIDES / sizeof SIDES[0];

struct SideFigures {
  SideRun native;                   // the first native run: bytes, calls, screens
  std::vector<std::int64_t> cpus;   // the CPU time of every native run
  std::vector<std::int64_t> peaks;  // the peak memory of every native run (KiB)
  std::optional<std::uint64_t> instructions;
  std::vector<std::vector<Cell>> screens;  // at the start, then after every frame
  std::string unknown_sequences;
  std::uint64_t bytes() const {
    return native.frames.empty() ? 0 : native.frames.back().bytes - native.start.bytes;
  }
  std::uint64_t calls() const {
    return native.frames.empty() ? 0 : native.frames.back().calls - native.start.calls;
  }
  // The median of the runs' CPU times (of the middle two, their mean).
  std::int64_t cpu_ns() const { return median(cpus); }
  // The median of the runs' peak resident sets: the pages of the shared libraries that count
  // vary by a few from run to run, as the system maps them around the ones touched.
  std::int64_t peak_kib() const { return median(peaks); }
  static std::int64_t median(std::vector<std::int64_t> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
};

struct Options {
  std::string bin, out;
  int runs = 3;
  bool callgrind = true;
  bool per_frame = false;
  bool markdown = false;
  std::vector<Workload> workloads;
};

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string side_program(const Options& o, const Side& side) {
  return o.bin + "/compare_" + side.program;
}

// The screens the terminal showed at the start of the workload and after every frame.
void decode_screens(SideFigures& s) {
  termmodel::TerminalModel model(terminal_cols(), terminal_rows());
  std::size_t done = 0;
  auto up_to = [&](std::uint64_t offset) {
    model.feed(std::string_view(s.native.capture).substr(done, offset - done));
    done = offset;
    s.screens.push_back(model.looks());
  };
  up_to(s.native.start.bytes);
  for (const Totals& t : s.native.frames) up_to(t.bytes);
  for (const std::string& e : model.errors) {
    s.unknown_sequences += (s.unknown_sequences.empty() ? "" : "; ") + e;
  }
}

std::string describe(const Cell& c) {
  char text[96];
  std::snprintf(text, sizeof text, "U+%04X fg %d bg %d flags %02X", static_cast<unsigned>(c.ch),
                c.fg, c.bg, c.flags);
  return text;
}

// Empty when the peer showed Panelite's screens; else where they first differ.
std::string compare_screens(const SideFigures& a, const SideFigures& b, const Side& peer) {
  if (a.screens.size() != b.screens.size()) {
    return "frame counts differ: " + std::to_string(a.screens.size() - 1) + " and " +
           std::to_string(b.screens.size() - 1);
  }
  for (std::size_t f = 0; f < a.screens.size(); ++f) {
    const std::size_t cols = static_cast<std::size_t>(terminal_cols());
    for (std::size_t i = 0; i < a.screens[f].size(); ++i) {
      if (a.screens[f][i] == b.screens[f][i]) continue;
      // On a larger terminal, the screens' area: a peer paints the rest in its background,
      // Panelite leaves it in the default colours.
      if (i % cols >= static_cast<std::size_t>(SCREEN_COLS) ||
          i / cols >= static_cast<std::size_t>(SCREEN_ROWS)) {
        continue;
      }
      const std::string when = f == 0 ? "at the start" : "after frame " + std::to_string(f);
      return when + ", cell (" + std::to_string(i % cols) + ", " + std::to_string(i / cols) +
             "): Panelite " + describe(a.screens[f][i]) + ", " + peer.name + " " +
             describe(b.screens[f][i]);
    }
  }
  return "";
}

std::vector<std::uint64_t> minimum_of(const std::vector<std::vector<Cell>>& screens, bool protocol,
                                      ModelTerminal terminal) {
  MinimumModel model(terminal_cols(), terminal_rows(), protocol, terminal);
  std::vector<std::uint64_t> bytes;
  for (std::size_t f = 1; f < screens.size(); ++f)
    bytes.push_back(model.frame(screens[f - 1], screens[f]));
  return bytes;
}

void print_frames(const std::vector<SideFigures>& sides, const std::vector<std::uint64_t>& minimum,
                  const std::vector<std::uint64_t>& protocol) {
  std::printf("frame");
  for (const Side& side : SIDES) std::printf(" %6s bytes", side.tag);
  std::printf("  per-cell  protocol\n");
  for (std::size_t f = 0; f < minimum.size(); ++f) {
    std::printf("%5zu", f + 1);
    for (const SideFigures& s : sides) {
      const Totals& before = f == 0 ? s.native.start : s.native.frames[f - 1];
      std::printf(" %12llu",
                  static_cast<unsigned long long>(s.native.frames[f].bytes - before.bytes));
    }
    std::printf(" %9llu %9llu\n", static_cast<unsigned long long>(minimum[f]),
                static_cast<unsigned long long>(protocol[f]));
  }
}

struct Row {
  Workload workload;
  int frames = 0;
  std::vector<SideFigures> sides = std::vector<SideFigures>(SIDE_COUNT);  // as SIDES
  std::uint64_t minimum = 0;   // every changed cell on its own
  std::uint64_t protocol = 0;  // with erase, repeat and scrolling
  std::string screens;         // empty: every peer showed Panelite's screens
  bool measured() const {
    for (const SideFigures& s : sides) {
      if (!s.native.ok) return false;
    }
    return true;
  }
};

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// a / b, or "-" when b is 0 (nothing to compare with).
std::string ratio_text(double a, double b, const char* format = "%.3f") {
  if (b <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, a / b);
  return text;
}

std::string instructions_text(const std::optional<std::uint64_t>& n) {
  return n ? std::to_string(*n) : std::string("-");
}

// Panelite's instructions against a peer's, or "-" when either is not known.
std::string instruction_ratio(const SideFigures& p, const SideFigures& peer, const char* format) {
  if (!p.instructions || !peer.instructions) return "-";
  return ratio_text(static_cast<double>(*peer.instructions), static_cast<double>(*p.instructions),
                    format);
}

bool parse_options(int argc, char** argv, Options* o) {
  o->bin = directory_of(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bin" && i + 1 < argc) {
      o->bin = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      o->out = argv[++i];
    } else if (a == "--runs" && i + 1 < argc) {
      o->runs = std::atoi(argv[++i]);
      if (o->runs < 1) return false;
    } else if (a == "--no-callgrind") {
      o->callgrind = false;
    } else if (a == "--frames") {
      o->per_frame = true;
    } else if (a == "--markdown") {
      o->markdown = true;
    } else if (a == "--terminal" && i + 1 < argc) {
      setenv("COMPARE_TERMINAL_SIZE", argv[++i], 1);  // read by every side as by the report
    } else {
      Workload w;
      if (!workload_from_name(a, &w)) return false;
      o->workloads.push_back(w);
    }
  }
  if (o->out.empty()) o->out = o->bin + "/out";
  if (o->workloads.empty()) o->workloads.assign(ALL_WORKLOADS.begin(), ALL_WORKLOADS.end());
  return true;
}

std::string cpu_text(std::int64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ns) / 1e6);
  return text;
}

// A table's cells, column by column; printed aligned on the console or as Markdown.
struct Table {
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> rows;
  void add(std::string heading) { headings.push_back(std::move(heading)); }
};

std::string number(std::uint64_t n) { return std::to_string(n); }

// Digits in groups of three, as README.md shows large figures.
std::string grouped(const std::string& digits) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return digits;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// The figures of every workload: three tables, bytes and write() calls, then time and
// instructions, then peak memory. `markdown` names the columns in words.
std::vector<Table> figures_tables(const std::vector<Row>& rows, bool markdown) {
  Table bytes, time, memory;
  auto heading = [markdown](const Side& s, const char* words, const char* tag) {
    return markdown ? std::string(s.name) + " " + words : std::string(s.tag) + " " + tag;
  };
  bytes.add("workload");
  bytes.add("frames");
  for (const Side& s : SIDES) bytes.add(heading(s, "bytes", "bytes"));
  bytes.add("per-cell model");
  bytes.add("protocol model");
  bytes.add(markdown ? "Panelite / per-cell" : "P/cell");
  bytes.add(markdown ? "Panelite / protocol" : "P/prot");
  for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
    bytes.add(markdown ? std::string("Panelite / ") + SIDES[k].name
                       : std::string("P/") + SIDES[k].tag);
  }
  for (const Side& s : SIDES) bytes.add(heading(s, "writes", "wr"));
  time.add("workload");
  for (const Side& s : SIDES) time.add(heading(s, "CPU ms", "ms"));
  for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
    time.add(markdown ? std::string(SIDES[k].name) + " / Panelite CPU"
                      : std::string(SIDES[k].tag) + "/P");
  }
  for (const Side& s : SIDES) time.add(heading(s, "instructions", "instr"));
  for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
    time.add(markdown ? std::string(SIDES[k].name) + " / Panelite instructions"
                      : std::string(SIDES[k].tag) + "/P instr");
  }
  memory.add("workload");
  for (const Side& s : SIDES) memory.add(heading(s, "peak RSS KiB", "KiB"));
  for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
    memory.add(markdown ? std::string("Panelite / ") + SIDES[k].name + " RSS"
                        : std::string("P/") + SIDES[k].tag + " RSS");
  }
  for (const Row& r : rows) {
    const SideFigures& p = r.sides[0];
    const double pb = static_cast<double>(p.bytes());
    const std::string name(workload_name(r.workload));
    std::vector<std::string> b{name, std::to_string(r.frames)};
    for (const SideFigures& s : r.sides) b.push_back(number(s.bytes()));
    b.push_back(number(r.minimum));
    b.push_back(number(r.protocol));
    b.push_back(ratio_text(pb, static_cast<double>(r.minimum)));
    b.push_back(ratio_text(pb, static_cast<double>(r.protocol)));
    for (std::size_t k = 1; k < SIDE_COUNT; ++k)
      b.push_back(ratio_text(pb, static_cast<double>(r.sides[k].bytes())));
    for (const SideFigures& s : r.sides) b.push_back(number(s.calls()));
    bytes.rows.push_back(std::move(b));
    std::vector<std::string> t{name};
    for (const SideFigures& s : r.sides) t.push_back(cpu_text(s.cpu_ns()));
    for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
      t.push_back(ratio_text(static_cast<double>(r.sides[k].cpu_ns()),
                             static_cast<double>(p.cpu_ns()), "%.1f"));
    }
    for (const SideFigures& s : r.sides) t.push_back(instructions_text(s.instructions));
    for (std::size_t k = 1; k < SIDE_COUNT; ++k)
      t.push_back(instruction_ratio(p, r.sides[k], "%.1f"));
    time.rows.push_back(std::move(t));
    std::vector<std::string> m{name};
    for (const SideFigures& s : r.sides) m.push_back(std::to_string(s.peak_kib()));
    for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
      m.push_back(ratio_text(static_cast<double>(p.peak_kib()),
                             static_cast<double>(r.sides[k].peak_kib()), "%.2f"));
    }
    memory.rows.push_back(std::move(m));
  }
  return {bytes, time, memory};
}

void print_console(const Table& t) {
  std::vector<std::size_t> width(t.headings.size());
  for (std::size_t c = 0; c < t.headings.size(); ++c) {
    width[c] = t.headings[c].size();
    for (const auto& row : t.rows) width[c] = std::max(width[c], row[c].size());
  }
  auto line = [&](const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // The first column (the workload) to the left, figures to the right.
      std::printf(c == 0 ? "%-*s" : " %*s", static_cast<int>(width[c]), cells[c].c_str());
    }
    std::printf("\n");
  };
  std::printf("\n");
  line(t.headings);
  for (const auto& row : t.rows) line(row);
}

void print_markdown(const Table& t) {
  std::printf("\n|");
  for (const std::string& h : t.headings) std::printf(" %s |", h.c_str());
  std::printf("\n|");
  for (std::size_t c = 0; c < t.headings.size(); ++c) std::printf("---|");
  std::printf("\n");
  for (const auto& row : t.rows) {
    std::printf("|");
    for (const std::string& cell : row) std::printf(" %s |", grouped(cell).c_str());
    std::printf("\n");
  }
}

void print_table(const std::vector<Row>& rows, bool markdown, ModelTerminal terminal) {
  for (const Table& t : figures_tables(rows, false)) print_console(t);
  std::printf("(P = Panelite, nc = ncurses");
#ifdef COMPARE_WITH_FINALCUT
  std::printf(", fc = FINAL CUT");
#endif
  std::printf("; bytes, write() calls (wr), CPU time (ms) and instructions of the workload only; "
              "per-cell and protocol: the minimum model without and with erase, repeat and "
              "scrolling, REP priced after %s; peak RSS: the most memory the program had "
              "backed at once, VmHWM, the median of the runs)\n",
              terminal.rep_any ? "any glyph" : "ASCII only");
  if (markdown) {
    for (const Table& t : figures_tables(rows, true)) print_markdown(t);
  }
}

// The figures the comparison must reach; returns false when one is missed.
bool print_figures(const std::vector<Row>& rows) {
  bool all = true;
  auto check = [&all](bool ok, const std::string& what) {
    std::printf("  %-6s %s\n", ok ? "ok" : "MISSED", what.c_str());
    all = all && ok;
  };
  std::printf("\nFigures:\n");
  char text[300];
  for (const Row& r : rows) {
    const std::string name(workload_name(r.workload));
    const SideFigures& panelite = r.sides[0];
    const double p = static_cast<double>(panelite.bytes());
    const double cell = static_cast<double>(r.minimum);
    for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
      std::snprintf(text, sizeof text, "%s: bytes %.0f <= %s %.0f", name.c_str(), p, SIDES[k].name,
                    static_cast<double>(r.sides[k].bytes()));
      check(panelite.bytes() <= r.sides[k].bytes(), text);
    }
    std::snprintf(text, sizeof text, "%s: bytes %.0f <= the per-cell model %.0f (%s x)",
                  name.c_str(), p, cell, ratio_text(p, cell).c_str());
    check(p <= cell, text);
    if (r.workload == Workload::POPUPS || r.workload == Workload::RECOLOUR) {
      const double protocol = static_cast<double>(r.protocol);
      std::snprintf(text, sizeof text,
                    "%s: bytes %.0f within 1%% of the protocol model %.0f (%s x)", name.c_str(), p,
                    protocol, ratio_text(p, protocol).c_str());
      check(p <= 1.01 * protocol, text);
    }
    if (r.workload == Workload::SCROLLING) {
      std::snprintf(text, sizeof text, "%s: bytes %.0f <= 0.2 x the per-cell model %.0f (%s x)",
                    name.c_str(), p, cell, ratio_text(p, cell).c_str());
      check(p <= 0.2 * cell, text);
      // The protocol model's floor for it: the region kept, LF at its bottom, the scrolled-in
      // row written once.
      const double protocol = static_cast<double>(r.protocol);
      std::snprintf(text, sizeof text,
                    "%s: bytes %.0f within 5%% of the protocol model %.0f (%s x)", name.c_str(), p,
                    protocol, ratio_text(p, protocol).c_str());
      check(p <= 1.05 * protocol, text);
    }
    const double pc = static_cast<double>(panelite.cpu_ns());
    for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
      const double peer = static_cast<double>(r.sides[k].cpu_ns());
      std::snprintf(text, sizeof text, "%s: CPU time %.1f ms <= %s %.1f ms / 3 (%.1f x below)",
                    name.c_str(), pc / 1e6, SIDES[k].name, peer / 1e6, ratio(peer, pc));
      check(pc * 3 <= peer, text);
    }
    for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
      std::snprintf(text, sizeof text, "%s: peak RSS %lld KiB <= %s %lld KiB", name.c_str(),
                    static_cast<long long>(panelite.peak_kib()), SIDES[k].name,
                    static_cast<long long>(r.sides[k].peak_kib()));
      check(panelite.peak_kib() <= r.sides[k].peak_kib(), text);
    }
    for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
      if (!panelite.instructions || !r.sides[k].instructions) continue;
      const double pi = static_cast<double>(*panelite.instructions);
      const double peer = static_cast<double>(*r.sides[k].instructions);
      std::snprintf(text, sizeof text, "%s: instructions %.0f <= %s %.0f / 3 (%.1f x below)",
                    name.c_str(), pi, SIDES[k].name, peer, ratio(peer, pi));
      check(pi * 3 <= peer, text);
    }
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_options(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: compare_report [--bin DIR] [--out DIR] [--runs N] [--no-callgrind] "
                 "[--frames] [--markdown] [--terminal COLSxROWS] [WORKLOAD...]\n"
                 "workloads:");
    for (Workload w : ALL_WORKLOADS)
      std::fprintf(stderr, " %s", std::string(workload_name(w)).c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
#ifndef COMPARE_WITH_FINALCUT
  std::fprintf(stderr, "note: FINAL CUT was not found when this was built: its side is left out\n");
#endif
  // The model prices REP for the terminal the sides have: what Panelite's start decides for it,
  // from TERM and the environment alone, as the pseudo-terminal answers no query.
  use_side_environment();
  panelite::TerminalCaps caps;
  std::string caps_error;
  const std::string codeset = panelite::terminal_locale_codeset();
  if (!panelite::terminal_caps_for(std::getenv("TERM"), std::getenv("COLORTERM"), codeset.c_str(),
                                   &caps, &caps_error)) {
    std::fprintf(stderr, "compare_report: %s\n", caps_error.c_str());
    return 2;
  }
  const ModelTerminal terminal{caps.rep && caps.rep_any, caps.bce};
  mkdir(o.out.c_str(), 0755);
  bool measured = true;
  std::vector<Row> rows;
  for (Workload w : o.workloads) {
    Row row;
    row.workload = w;
    const std::string name(workload_name(w));
    // The native runs, the sides taking turns, so that a change in the machine's load falls on
    // every side alike; the first run's capture is the one the screens are read from. A run of a
    // workload of few frames runs its program again until it has about FRAMES_A_RUN frames, and
    // takes the mean: a run of the 52 frames of pop-ups alone lasts 3 ms, and one moment's load
    // would decide it.
    constexpr std::size_t FRAMES_A_RUN = 1000;
    std::size_t repeats = 1;
    for (int run = 0; run < o.runs; ++run) {
      for (std::size_t k = 0; k < SIDE_COUNT; ++k) {
        const Side& side = SIDES[k];
        SideFigures& s = row.sides[k];
        if (run > 0 && !s.native.ok) continue;
        std::fprintf(stderr, "%s: %s (run %d of %d) ...\n", name.c_str(), side.program, run + 1,
                     o.runs);
        const std::string base = o.out + "/" + name + "." + side.program;
        std::int64_t total = 0;
        bool ok = true;
        for (std::size_t rep = 0; rep < repeats; ++rep) {
          const bool first = run == 0 && rep == 0;
          SideRun r = run_side(side_program(o, side), w, first ? base : base + ".again");
          if (!r.ok) {
            std::fprintf(stderr, "  %s failed: %s\n", side.program, r.error.c_str());
            ok = false;
            break;
          }
          total += r.cpu_ns;
          s.peaks.push_back(r.peak_rss_kib);
          if (first) {
            if (k == 0 && !r.frames.empty()) {
              repeats =
                  std::max<std::size_t>(1, (FRAMES_A_RUN + r.frames.size() / 2) / r.frames.size());
            }
            s.native = std::move(r);
          }
        }
        if (!ok) {
          measured = false;
          s.native.ok = false;
          continue;
        }
        s.cpus.push_back(total / static_cast<std::int64_t>(repeats));
      }
    }
    for (std::size_t k = 0; k < SIDE_COUNT; ++k) {
      const Side& side = SIDES[k];
      SideFigures& s = row.sides[k];
      const std::string base = o.out + "/" + name + "." + side.program;
      if (!s.native.ok) continue;
      decode_screens(s);
      if (!s.unknown_sequences.empty()) {
        // A screen read past a sequence the model does not know cannot be trusted.
        std::fprintf(stderr, "  the terminal model could not read what %s sent: %s\n", side.program,
                     s.unknown_sequences.c_str());
        measured = false;
      }
      if (o.callgrind) {
        std::string error;
        s.instructions = count_instructions(side_program(o, side), w, base, &error);
        if (!s.instructions) {
          std::fprintf(stderr, "  callgrind failed: %s\n", error.c_str());
          measured = false;
        }
      }
    }
    if (!row.measured()) continue;
    row.frames = static_cast<int>(row.sides[0].native.frames.size());
    for (std::size_t k = 1; k < SIDE_COUNT; ++k) {
      const std::string differ = compare_screens(row.sides[0], row.sides[k], SIDES[k]);
      if (differ.empty()) continue;
      const std::string what = std::string(SIDES[k].name) + ": " + differ;
      std::fprintf(stderr, "%s: the screens differ, %s\n", name.c_str(), what.c_str());
      row.screens += (row.screens.empty() ? "" : "; ") + what;
      measured = false;
    }
    const std::vector<std::uint64_t> minimum = minimum_of(row.sides[0].screens, false, terminal);
    const std::vector<std::uint64_t> protocol = minimum_of(row.sides[0].screens, true, terminal);
    for (std::uint64_t m : minimum) row.minimum += m;
    for (std::uint64_t m : protocol) row.protocol += m;
    if (o.per_frame && row.screens.empty()) {
      std::printf("%s:\n", name.c_str());
      print_frames(row.sides, minimum, protocol);
    }
    rows.push_back(std::move(row));
  }
  print_table(rows, o.markdown, terminal);
  for (const Row& r : rows) {
    std::printf("%s: screens %s\n", std::string(workload_name(r.workload)).c_str(),
                r.screens.empty() ? "identical on every side, frame by frame" : r.screens.c_str());
  }
  const bool reached = print_figures(rows);
  if (!measured) return 2;
  return reached ? 0 : 1;
}
