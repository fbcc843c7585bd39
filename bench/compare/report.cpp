// compare_report: runs every workload on both sides through a pseudo-terminal of 80 by 25
// (TERM=xterm-256color, no COLORTERM), once natively and once under callgrind, checks that both
// sides put up the same screens frame by frame, prices the changes with the minimum model and
// prints the table of figures.
//
// Usage: compare_report [--bin DIR] [--out DIR] [--no-callgrind] [WORKLOAD...]
//   --bin DIR       where compare_panelite and compare_ncurses are (default: beside this program)
//   --out DIR       where the captures, result files and callgrind outputs go (default: DIR/out)
//   --no-callgrind  leave out the instruction counts
//   --frames        also print each frame's bytes on both sides and the minimum's
// Exit status 0 when the screens agree and every figure is reached, 1 when a figure is missed,
// 2 when something could not be measured or the screens differ.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "minimum.h"
#include "screen_model.h"
#include "side_runs.h"
#include "workloads.h"

namespace {

using namespace compare;

struct SideFigures {
  SideRun native;
  std::optional<std::uint64_t> instructions;
  std::vector<std::vector<Cell>> screens;  // at the start, then after every frame
  std::string unknown_sequences;
  std::uint64_t bytes() const { return native.frames.empty() ? 0 : native.frames.back().bytes - native.start.bytes; }
  std::uint64_t calls() const { return native.frames.empty() ? 0 : native.frames.back().calls - native.start.calls; }
};

struct Options {
  std::string bin, out;
  bool callgrind = true;
  bool per_frame = false;
  std::vector<Workload> workloads;
};

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string side_program(const Options& o, const std::string& side) {
  return o.bin + "/compare_" + side;
}

// The screens the terminal showed at the start of the workload and after every frame.
void decode_screens(SideFigures& s) {
  ScreenModel model(SCREEN_COLS, SCREEN_ROWS);
  std::size_t done = 0;
  auto up_to = [&](std::uint64_t offset) {
    model.feed(std::string_view(s.native.capture).substr(done, offset - done));
    done = offset;
    s.screens.push_back(model.looks());
  };
  up_to(s.native.start.bytes);
  for (const Totals& t : s.native.frames) up_to(t.bytes);
  s.unknown_sequences = model.unknown();
}

std::string describe(const Cell& c) {
  char text[96];
  std::snprintf(text, sizeof text, "U+%04X fg %d bg %d flags %02X", static_cast<unsigned>(c.ch), c.fg,
                c.bg, c.flags);
  return text;
}

// Empty when both sides showed the same screens; else where they first differ.
std::string compare_screens(const SideFigures& a, const SideFigures& b) {
  if (a.screens.size() != b.screens.size()) {
    return "frame counts differ: " + std::to_string(a.screens.size() - 1) + " and " +
           std::to_string(b.screens.size() - 1);
  }
  for (std::size_t f = 0; f < a.screens.size(); ++f) {
    for (std::size_t i = 0; i < a.screens[f].size(); ++i) {
      if (a.screens[f][i] == b.screens[f][i]) continue;
      const std::string when = f == 0 ? "at the start" : "after frame " + std::to_string(f);
      return when + ", cell (" + std::to_string(i % SCREEN_COLS) + ", " +
             std::to_string(i / SCREEN_COLS) + "): Panelite " + describe(a.screens[f][i]) +
             ", ncurses " + describe(b.screens[f][i]);
    }
  }
  return "";
}

std::vector<std::uint64_t> minimum_of(const std::vector<std::vector<Cell>>& screens, bool protocol) {
  MinimumModel model(SCREEN_COLS, SCREEN_ROWS, protocol);
  std::vector<std::uint64_t> bytes;
  for (std::size_t f = 1; f < screens.size(); ++f) bytes.push_back(model.frame(screens[f - 1], screens[f]));
  return bytes;
}

void print_frames(const SideFigures& p, const SideFigures& n, const std::vector<std::uint64_t>& minimum,
                  const std::vector<std::uint64_t>& protocol) {
  std::printf("frame  P bytes  nc bytes  per-cell  protocol\n");
  Totals pb = p.native.start, nb = n.native.start;
  for (std::size_t f = 0; f < minimum.size(); ++f) {
    const Totals& pa = p.native.frames[f];
    const Totals& na = n.native.frames[f];
    std::printf("%5zu %8llu %9llu %9llu %9llu\n", f + 1, static_cast<unsigned long long>(pa.bytes - pb.bytes),
                static_cast<unsigned long long>(na.bytes - nb.bytes),
                static_cast<unsigned long long>(minimum[f]),
                static_cast<unsigned long long>(protocol[f]));
    pb = pa;
    nb = na;
  }
}

struct Row {
  Workload workload;
  int frames = 0;
  SideFigures panelite, ncurses;
  std::uint64_t minimum = 0;   // every changed cell on its own
  std::uint64_t protocol = 0;  // with erase, repeat and scrolling
  std::string screens;  // empty: identical
};

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// a / b, or "-" when b is 0 (nothing to compare with).
std::string ratio_text(double a, double b) {
  if (b <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", a / b);
  return text;
}

std::string instructions_text(const std::optional<std::uint64_t>& n) {
  return n ? std::to_string(*n) : std::string("-");
}

bool parse_options(int argc, char** argv, Options* o) {
  o->bin = directory_of(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bin" && i + 1 < argc) {
      o->bin = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      o->out = argv[++i];
    } else if (a == "--no-callgrind") {
      o->callgrind = false;
    } else if (a == "--frames") {
      o->per_frame = true;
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

void print_table(const std::vector<Row>& rows) {
  std::printf("\n%-17s %6s %9s %9s %9s %9s %6s %6s %6s %7s %8s %7s %7s %5s %12s %12s %6s\n",
              "workload", "frames", "P bytes", "nc bytes", "per-cell", "protocol", "P/cell",
              "P/prot", "P/nc", "P wr", "nc wr", "P ms", "nc ms", "nc/P", "P instr",
              "nc instr", "P/nc");
  for (const Row& r : rows) {
    const double pb = static_cast<double>(r.panelite.bytes());
    const std::string instr_ratio =
        (r.panelite.instructions && r.ncurses.instructions)
            ? ratio_text(static_cast<double>(*r.panelite.instructions), static_cast<double>(*r.ncurses.instructions))
            : "-";
    char cpu_ratio[16];
    std::snprintf(cpu_ratio, sizeof cpu_ratio, "%.1f",
                  ratio(static_cast<double>(r.ncurses.native.cpu_ns), static_cast<double>(r.panelite.native.cpu_ns)));
    std::printf("%-17s %6d %9llu %9llu %9llu %9llu %6s %6s %6s %7llu %8llu %7s %7s %5s %12s %12s %6s\n",
                std::string(workload_name(r.workload)).c_str(), r.frames,
                static_cast<unsigned long long>(r.panelite.bytes()),
                static_cast<unsigned long long>(r.ncurses.bytes()),
                static_cast<unsigned long long>(r.minimum),
                static_cast<unsigned long long>(r.protocol),
                ratio_text(pb, static_cast<double>(r.minimum)).c_str(),
                ratio_text(pb, static_cast<double>(r.protocol)).c_str(),
                ratio_text(pb, static_cast<double>(r.ncurses.bytes())).c_str(),
                static_cast<unsigned long long>(r.panelite.calls()),
                static_cast<unsigned long long>(r.ncurses.calls()),
                cpu_text(r.panelite.native.cpu_ns).c_str(), cpu_text(r.ncurses.native.cpu_ns).c_str(),
                cpu_ratio, instructions_text(r.panelite.instructions).c_str(),
                instructions_text(r.ncurses.instructions).c_str(), instr_ratio.c_str());
  }
  std::printf("(P = Panelite, nc = ncurses; bytes, write() calls (wr), CPU time (ms) and "
              "instructions of the workload only; per-cell and protocol: the minimum model without "
              "and with erase, repeat and scrolling)\n");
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
    const double p = static_cast<double>(r.panelite.bytes());
    const double cell = static_cast<double>(r.minimum);
    std::snprintf(text, sizeof text, "%s: bytes %.0f <= ncurses %.0f", name.c_str(), p,
                  static_cast<double>(r.ncurses.bytes()));
    check(r.panelite.bytes() <= r.ncurses.bytes(), text);
    std::snprintf(text, sizeof text, "%s: bytes %.0f <= the per-cell model %.0f (%s x)", name.c_str(),
                  p, cell, ratio_text(p, cell).c_str());
    check(p <= cell, text);
    if (r.workload == Workload::POPUPS || r.workload == Workload::RECOLOUR) {
      std::snprintf(text, sizeof text, "%s: bytes %.0f <= 0.75 x the per-cell model %.0f (%s x)",
                    name.c_str(), p, cell, ratio_text(p, cell).c_str());
      check(p <= 0.75 * cell, text);
    }
    if (r.workload == Workload::SCROLLING) {
      std::snprintf(text, sizeof text, "%s: bytes %.0f <= 0.2 x the per-cell model %.0f (%s x)",
                    name.c_str(), p, cell, ratio_text(p, cell).c_str());
      check(p <= 0.2 * cell, text);
    }
    const double pc = static_cast<double>(r.panelite.native.cpu_ns);
    const double nc = static_cast<double>(r.ncurses.native.cpu_ns);
    std::snprintf(text, sizeof text, "%s: CPU time %.1f ms <= ncurses %.1f ms / 3 (%.1f x below)",
                  name.c_str(), pc / 1e6, nc / 1e6, ratio(nc, pc));
    check(pc * 3 <= nc, text);
    if (r.panelite.instructions && r.ncurses.instructions) {
      const double pi = static_cast<double>(*r.panelite.instructions);
      const double ni = static_cast<double>(*r.ncurses.instructions);
      std::snprintf(text, sizeof text, "%s: instructions %.0f <= ncurses %.0f / 3 (%.1f x below)",
                    name.c_str(), pi, ni, ratio(ni, pi));
      check(pi * 3 <= ni, text);
    }
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_options(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: compare_report [--bin DIR] [--out DIR] [--no-callgrind] [WORKLOAD...]\n"
                 "workloads:");
    for (Workload w : ALL_WORKLOADS) std::fprintf(stderr, " %s", std::string(workload_name(w)).c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  mkdir(o.out.c_str(), 0755);
  bool measured = true;
  std::vector<Row> rows;
  for (Workload w : o.workloads) {
    Row row;
    row.workload = w;
    const std::string name(workload_name(w));
    for (const char* side : {"panelite", "ncurses"}) {
      SideFigures& s = std::strcmp(side, "panelite") == 0 ? row.panelite : row.ncurses;
      std::fprintf(stderr, "%s: %s ...\n", name.c_str(), side);
      const std::string base = o.out + "/" + name + "." + side;
      s.native = run_side(side_program(o, side), w, base);
      if (!s.native.ok) {
        std::fprintf(stderr, "  %s failed: %s\n", side, s.native.error.c_str());
        measured = false;
        continue;
      }
      decode_screens(s);
      if (!s.unknown_sequences.empty()) {
        std::fprintf(stderr, "  note: sequences the screen model ignores (final bytes): %s\n",
                     s.unknown_sequences.c_str());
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
    if (!row.panelite.native.ok || !row.ncurses.native.ok) continue;
    row.frames = static_cast<int>(row.panelite.native.frames.size());
    row.screens = compare_screens(row.panelite, row.ncurses);
    if (!row.screens.empty()) {
      std::fprintf(stderr, "%s: the screens differ %s\n", name.c_str(), row.screens.c_str());
      measured = false;
    }
    const std::vector<std::uint64_t> minimum = minimum_of(row.panelite.screens, false);
    const std::vector<std::uint64_t> protocol = minimum_of(row.panelite.screens, true);
    for (std::uint64_t m : minimum) row.minimum += m;
    for (std::uint64_t m : protocol) row.protocol += m;
    if (o.per_frame && row.screens.empty()) {
      std::printf("%s:\n", name.c_str());
      print_frames(row.panelite, row.ncurses, minimum, protocol);
    }
    rows.push_back(std::move(row));
  }
  print_table(rows);
  for (const Row& r : rows) {
    std::printf("%s: screens %s\n", std::string(workload_name(r.workload)).c_str(),
                r.screens.empty() ? "identical on both sides, frame by frame" : r.screens.c_str());
  }
  const bool reached = print_figures(rows);
  if (!measured) return 2;
  return reached ? 0 : 1;
}
