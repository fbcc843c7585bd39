// The headless testing kit: sessions, screen dumps and checks over the headless PC's screen.
#include "testing/testing.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace panelite::testkit {

namespace {

bool g_session_alive = false;

// ---- UTF-8 ----

// The code points of `s`; a byte that does not start a well-formed sequence is U+FFFD, and
// decoding goes on at the byte after it (so each byte of a malformed part is one U+FFFD).
std::vector<char32_t> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  while (!s.empty()) {
    const Utf8Step step = utf8_decode_step(s);
    if (step.result == Utf8Result::CHARACTER) {
      out.push_back(step.code);
      s.remove_prefix(step.length);
    } else {
      out.push_back(0xFFFD);
      s.remove_prefix(1);
    }
  }
  return out;
}

// The code point a cell shows.
char32_t cell_glyph(const HeadlessPC& pc, int x, int y) {
  return cp437_to_unicode(pc.char_at(x, y));
}

std::string glyph_text(char32_t u) {
  std::string s;
  utf8_append(s, u);
  return s;
}

// ---- Attributes ----

bool is_mono() { return video_state().adapter == AdapterKind::MDA; }

constexpr std::array<const char*, 16> COLOUR_NAMES = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

std::string hex_byte(std::uint8_t b) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  return {DIGITS[b >> 4], DIGITS[b & 15]};
}

bool inside(const HeadlessPC& pc, int x, int y) {
  return x >= 0 && y >= 0 && x < pc.cols() && y < pc.rows();
}

std::string where(int x, int y) {
  return "column " + std::to_string(x) + ", row " + std::to_string(y);
}

std::string size_of(const HeadlessPC& pc) {
  return std::to_string(pc.cols()) + " by " + std::to_string(pc.rows());
}

std::string describe_attr(std::uint8_t a, bool mono) {
  const DisplayStyle st = display_style(a, mono);
  std::string s = hex_byte(a) + "h " + COLOUR_NAMES[st.fg & 15] + " on " + COLOUR_NAMES[st.bg & 15];
  if (st.blink) s += ", blinking";
  if (st.underline) s += ", underlined";
  return s;
}

void append_sgr(std::string& out, std::uint8_t a, bool mono) {
  const DisplayStyle st = display_style(a, mono);
  const std::uint32_t fg = display_vga_rgb(st.fg);
  const std::uint32_t bg = display_vga_rgb(st.bg);
  out += "\x1b[0";
  if (st.blink) out += ";5";
  if (st.underline) out += ";4";
  out += ";38;2;" + std::to_string(fg >> 16) + ';' + std::to_string((fg >> 8) & 0xFF) + ';' +
         std::to_string(fg & 0xFF);
  out += ";48;2;" + std::to_string(bg >> 16) + ';' + std::to_string((bg >> 8) & 0xFF) + ';' +
         std::to_string(bg & 0xFF);
  out += 'm';
}

// The grid's character for each attribute byte: '.' for the commonest, then letters, digits.
struct AttrKey {
  std::array<char, 256> key{};
  std::vector<std::uint8_t> order;  // attributes in the order their characters were given
};

AttrKey attr_key(const HeadlessPC& pc) {
  std::array<int, 256> count{};
  std::vector<std::uint8_t> first_seen;
  for (int y = 0; y < pc.rows(); ++y) {
    for (int x = 0; x < pc.cols(); ++x) {
      const std::uint8_t a = pc.attr_at(x, y);
      if (count[a]++ == 0) first_seen.push_back(a);
    }
  }
  AttrKey k;
  k.key.fill('?');
  if (first_seen.empty()) return k;
  const std::uint8_t common =
      *std::max_element(first_seen.begin(), first_seen.end(),
                        [&](std::uint8_t a, std::uint8_t b) { return count[a] < count[b]; });
  static constexpr std::string_view SYMBOLS =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  k.key[common] = '.';
  k.order.push_back(common);
  std::size_t next = 0;
  for (std::uint8_t a : first_seen) {
    if (a == common) continue;
    k.key[a] = next < SYMBOLS.size() ? SYMBOLS[next] : '?';
    ++next;
    k.order.push_back(a);
  }
  return k;
}

std::string column_ruler(int cols, const std::string& indent) {
  std::string tens = indent, units = indent;
  for (int x = 0; x < cols; ++x) {
    tens += x % 10 == 0 ? static_cast<char>('0' + (x / 10) % 10) : ' ';
    units += static_cast<char>('0' + x % 10);
  }
  return tens + '\n' + units + '\n';
}

std::string row_label(int y) {
  std::string s = std::to_string(y);
  while (s.size() < 3) s.insert(s.begin(), ' ');
  return s + " |";
}

// The text of the screen with row numbers and a ruler; under each row listed in `marks`, a line
// with '^' under the marked columns.
std::string numbered_text(const HeadlessPC& pc, const std::vector<Cell>& marks) {
  const std::string indent = "     ";
  std::string out = column_ruler(pc.cols(), indent);
  for (int y = 0; y < pc.rows(); ++y) {
    out += row_label(y) + row_utf8(pc, y) + "|\n";
    std::string under;
    for (const Cell& c : marks) {
      if (c.y != y || c.x < 0 || c.x >= pc.cols()) continue;
      if (under.size() < static_cast<std::size_t>(c.x) + 1) under.resize(c.x + 1, ' ');
      under[c.x] = '^';
    }
    if (!under.empty()) out += indent + under + '\n';
  }
  return out;
}

// The dump of screen_dump(), with the cells of `marks` marked under the text.
std::string dump_with_marks(const HeadlessPC& pc, const std::vector<Cell>& marks) {
  static constexpr std::array<const char*, 4> ADAPTERS = {"VGA", "EGA", "CGA", "MDA"};
  const VideoState vs = video_state();
  std::string out = "Screen " + size_of(pc) + ", " + ADAPTERS[static_cast<int>(vs.adapter) & 3] +
                    " mode " + std::to_string(vs.mode) + ", cursor " +
                    (pc.cursor_on_screen() ? "at " : "not shown (at ") +
                    where(pc.cursor_x(), pc.cursor_y()) + (pc.cursor_on_screen() ? "" : ")") + "\n";
  out += marks.empty() ? "Text:\n" : "Text (differing cells marked ^):\n";
  out += numbered_text(pc, marks);
  out += "Attributes per cell:\n" + attribute_grid(pc);
  out += "In colour:\n" + screen_ansi(pc);
  return out;
}

// One differing cell for a report.
struct Difference {
  Cell at;
  std::string expected, found;
};

Check failed(const HeadlessPC& pc, const std::string& what, const std::vector<Difference>& diffs) {
  Check c;
  c.ok = false;
  c.report = what + '\n';
  std::vector<Cell> marks;
  const std::size_t shown = std::min<std::size_t>(diffs.size(), 20);
  for (std::size_t i = 0; i < shown; ++i) {
    const Difference& d = diffs[i];
    c.report += "  at column " + std::to_string(d.at.x) + ", row " + std::to_string(d.at.y) +
                ": expected " + d.expected + ", found " + d.found + '\n';
  }
  if (diffs.size() > shown) {
    c.report += "  ... and " + std::to_string(diffs.size() - shown) + " more cells\n";
  }
  for (const Difference& d : diffs) marks.push_back(d.at);
  c.report += '\n' + dump_with_marks(pc, marks);
  return c;
}

std::string quoted(char32_t u) {
  if (u >= 0x20 && u != 0xFFFD) {
    std::string s(1, '\'');
    s += glyph_text(u);
    s += '\'';
    return s;
  }
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string s = "U+";
  for (int shift = u > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) s += DIGITS[(u >> shift) & 15];
  return s;
}

// Compares `expected` with row y from column x on; appends the differing cells. False (and
// *problem set) when the text does not fit on the row.
bool compare_text(const HeadlessPC& pc, int x, int y, std::string_view expected,
                  std::vector<Difference>& diffs, std::string* problem) {
  const std::vector<char32_t> want = decode_utf8(expected);
  if (!inside(pc, x, y)) {
    *problem = where(x, y) + " is outside the " + size_of(pc) + " screen";
    return false;
  }
  if (want.size() > static_cast<std::size_t>(pc.cols() - x)) {
    *problem = "the expected text (" + std::to_string(want.size()) +
               " cells) runs past the end "
               "of row " +
               std::to_string(y) + " from column " + std::to_string(x);
    return false;
  }
  for (std::size_t i = 0; i < want.size(); ++i) {
    const int cx = x + static_cast<int>(i);
    const char32_t got = cell_glyph(pc, cx, y);
    if (got != want[i] || want[i] == 0xFFFD) {
      diffs.push_back(
          {{cx, y}, quoted(want[i]), quoted(got) + " (code " + hex_byte(pc.char_at(cx, y)) + "h)"});
    }
  }
  return true;
}

}  // namespace

// ---- Session ----

Session::Session(const PcConfig& config) {
  if (g_session_alive) {
    throw std::logic_error("panelite::testkit::Session: another Session is alive (the library "
                           "has one machine)");
  }
  library_reset_state();
  pc_ = std::make_unique<HeadlessPC>(config);
  g_session_alive = true;
}

Session::~Session() {
  library_reset_state();
  pc_.reset();
  g_session_alive = false;
}

void Session::start_screen(int cols, int rows) {
  std::string error;
  if (!::panelite::start_screen(cols, rows, &error)) {
    throw std::invalid_argument("panelite::testkit::Session::start_screen: " + error);
  }
  mouse_init();
  mouse_show();
}

// ---- Reading the screen ----

std::string row_utf8(const HeadlessPC& pc, int y) {
  std::string out;
  if (y < 0 || y >= pc.rows()) return out;
  for (int x = 0; x < pc.cols(); ++x) out += display_glyph(pc.char_at(x, y));
  return out;
}

std::string screen_utf8(const HeadlessPC& pc) {
  std::string out;
  for (int y = 0; y < pc.rows(); ++y) out += row_utf8(pc, y) + '\n';
  return out;
}

std::string screen_ansi(const HeadlessPC& pc) {
  const bool mono = is_mono();
  std::string out;
  for (int y = 0; y < pc.rows(); ++y) {
    int pen = -1;
    for (int x = 0; x < pc.cols(); ++x) {
      const std::uint8_t a = pc.attr_at(x, y);
      if (a != pen) {
        append_sgr(out, a, mono);
        pen = a;
      }
      out += display_glyph(pc.char_at(x, y));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

std::string attribute_grid(const HeadlessPC& pc) {
  const AttrKey k = attr_key(pc);
  const bool mono = is_mono();
  const std::string indent = "     ";
  std::string out = column_ruler(pc.cols(), indent);
  for (int y = 0; y < pc.rows(); ++y) {
    out += row_label(y);
    for (int x = 0; x < pc.cols(); ++x) out += k.key[pc.attr_at(x, y)];
    out += "|\n";
  }
  out += "Attributes:";
  for (std::uint8_t a : k.order) {
    out += std::string("\n  ") + k.key[a] + "  " + describe_attr(a, mono);
  }
  out += '\n';
  return out;
}

std::string screen_dump(const HeadlessPC& pc) { return dump_with_marks(pc, {}); }

std::optional<Cell> find_text(const HeadlessPC& pc, std::string_view utf8) {
  const std::vector<char32_t> want = decode_utf8(utf8);
  if (want.empty()) return std::nullopt;
  const int n = static_cast<int>(want.size());
  for (int y = 0; y < pc.rows(); ++y) {
    for (int x = 0; x + n <= pc.cols(); ++x) {
      int i = 0;
      while (i < n && cell_glyph(pc, x + i, y) == want[i]) ++i;
      if (i == n) return Cell{x, y};
    }
  }
  return std::nullopt;
}

// ---- Checks ----

Check check_text(const HeadlessPC& pc, int x, int y, std::string_view utf8) {
  std::vector<Difference> diffs;
  std::string problem;
  if (!compare_text(pc, x, y, utf8, diffs, &problem)) {
    return failed(pc, "check_text at " + where(x, y) + ": " + problem, {});
  }
  if (diffs.empty()) return {};
  return failed(pc,
                "check_text at " + where(x, y) + ": the screen does not show \"" +
                    std::string(utf8) + "\"",
                diffs);
}

Check check_rows(const HeadlessPC& pc, int first_row, const std::vector<std::string>& expected) {
  std::vector<Difference> diffs;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const long long y = static_cast<long long>(first_row) + static_cast<long long>(i);
    std::string problem;
    if (y < 0 || y >= pc.rows()) {
      problem = "row " + std::to_string(y) + " is outside the " + size_of(pc) + " screen";
    } else {
      compare_text(pc, 0, static_cast<int>(y), expected[i], diffs, &problem);
    }
    if (!problem.empty()) {
      return failed(pc, "check_rows from row " + std::to_string(first_row) + ": " + problem, diffs);
    }
  }
  if (diffs.empty()) return {};
  return failed(pc,
                "check_rows from row " + std::to_string(first_row) + ": " +
                    std::to_string(diffs.size()) + " cells differ",
                diffs);
}

Check check_attr(const HeadlessPC& pc, int x, int y, int n, std::uint8_t attr) {
  if (n <= 0) return {};
  const std::string what = "check_attr of " + std::to_string(n) + " cells at " + where(x, y);
  if (!inside(pc, x, y)) {
    return failed(pc, what + ": outside the " + size_of(pc) + " screen", {});
  }
  if (n > pc.cols() - x) {
    return failed(pc, what + ": the cells run past the end of row " + std::to_string(y), {});
  }
  const bool mono = is_mono();
  std::vector<Difference> diffs;
  for (int cx = x; cx < x + n; ++cx) {
    const std::uint8_t got = pc.attr_at(cx, y);
    if (got != attr)
      diffs.push_back({{cx, y}, describe_attr(attr, mono), describe_attr(got, mono)});
  }
  if (diffs.empty()) return {};
  return failed(pc, what + ": attributes differ", diffs);
}

}  // namespace panelite::testkit
