// Static text (lines wrapped between words and justified) and labels (a line naming another
// control).
#include <algorithm>
#include <vector>

#include "controls/dialog_internal.h"

namespace panelite {

namespace {

// Lays out text for a fixed width and draws it, and draws captions whose look follows the control
// they name. The layout is not stored: draw_static_text wraps the control's text again at each
// draw, so static_text_set only has to replace the string and redraw. wrapped_line_count runs the
// same layout, so its count agrees with the rows drawn. The two add functions fill a Control and
// hand it to control_add, whose result they return.
struct Line {
  std::string text;
  bool last;  // the last line of its paragraph: never spread
};

// Breaks one paragraph into lines of at most `width` characters: between words where they
// are separated by blanks, inside a word only where it is longer than the width.
void wrap_paragraph(const std::string& p, std::size_t width, std::vector<Line>& out) {
  // An empty paragraph also ends here and gives one empty line, which is how a blank row survives.
  if (p.size() <= width) {
    out.push_back({p, true});
    return;
  }
  std::string line;
  bool started = false;
  std::size_t i = 0;
  while (i <= p.size()) {
    std::size_t j = p.find(' ', i);
    if (j == std::string::npos) j = p.size();
    std::string word = p.substr(i, j - i);
    i = j + 1;
    // With width 4, "abcdefghij" gives "abcd" and "efgh", and "ij" starts the next line, where
    // later words may join it. The strict comparison leaves at least one character over.
    while (word.size() > width) {  // a word wider than the box goes in pieces
      if (started) out.push_back({line, false});
      out.push_back({word.substr(0, width), false});
      word.erase(0, width);
      line.clear();
      started = false;
    }
    if (!started) {
      line = word;
      started = true;
    } else if (line.size() + 1 + word.size() <= width) {
      line += ' ';
      line += word;
    } else {
      out.push_back({line, false});
      line = word;
    }
  }
  if (started) out.push_back({line, true});
}

// A '\n' at the end of the text adds an empty last line, and an empty text still gives one line.
std::vector<Line> layout(const std::string& text, int width) {
  std::vector<Line> lines;
  std::size_t i = 0;
  for (;;) {
    const std::size_t j = text.find('\n', i);
    wrap_paragraph(text.substr(i, j == std::string::npos ? std::string::npos : j - i),
                   static_cast<std::size_t>(width), lines);
    if (j == std::string::npos) break;
    i = j + 1;
  }
  return lines;
}

// A line spread to `width`: the blanks between its words widened, the first gaps by one more.
std::string spread(const std::string& line, int width) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t j = std::min(line.find(' ', i), line.size());
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  // A single word has no gap to widen, and going on would divide by zero gaps.
  if (words.size() < 2) return line;
  std::size_t letters = 0;
  for (const std::string& w : words) letters += w.size();
  // Keeps the unsigned subtraction below from wrapping round.
  if (letters >= static_cast<std::size_t>(width)) return line;
  const std::size_t gaps = words.size() - 1;
  const std::size_t blanks = static_cast<std::size_t>(width) - letters;
  std::string out = words[0];
  for (std::size_t g = 0; g < gaps; ++g) {
    // For "a bb ccc" at width 11, 5 blanks go into 2 gaps: 3 in the first, 2 in the second.
    out.append(blanks / gaps + (g < blanks % gaps ? 1 : 0), ' ');
    out += words[g + 1];
  }
  return out;
}

}  // namespace

int wrapped_line_count(const std::string& text, int width) {
  return static_cast<int>(layout(text, std::max(width, 1)).size());
}

void draw_static_text(Dialog& d, const Control& c) {
  const std::vector<Line> lines = layout(c.text, c.width);
  const std::uint8_t attr = (c.flags & CONTROL_DISABLED) ? d.colors.disabled : d.colors.normal;
  for (int row = 0; row < c.height; ++row) {
    std::string shown;
    if (row < static_cast<int>(lines.size())) {
      const Line& l = lines[static_cast<std::size_t>(row)];
      // Not negative, as no wrapped line is longer than the width. Centring an odd room leaves the
      // extra cell on the right.
      const int room = c.width - static_cast<int>(l.text.size());
      switch (c.justify) {
        case JUSTIFY_CENTER:
          shown = std::string(static_cast<std::size_t>(room / 2), ' ') + l.text;
          break;
        case JUSTIFY_RIGHT:
          shown = std::string(static_cast<std::size_t>(room), ' ') + l.text;
          break;
        case JUSTIFY_BOTH: shown = l.last ? l.text : spread(l.text, c.width); break;
        default: shown = l.text; break;
      }
    }
    draw_run(d, c.x, c.y + row, c.width, shown, attr);
  }
}

// A label looks disabled when either it or its target is, and then its hot key gets no colour of
// its own.
void draw_label(Dialog& d, const Control& c) {
  const Control* target = control_of(c.target, d);
  const bool disabled = (c.flags & CONTROL_DISABLED) != 0 ||
                        (target != nullptr && (target->flags & CONTROL_DISABLED) != 0);
  if (disabled) {
    draw_run(d, c.x, c.y, c.width, c.text, d.colors.disabled);
    return;
  }
  // The check for a negative target keeps a label without one from matching a dialog where nothing
  // has the focus.
  const bool focused = c.target >= 0 && c.target == d.focus;
  draw_hot_run(d, c.x, c.y, c.width, c.text, c.hot, focused ? d.colors.focused : d.colors.normal,
               d.colors.hot_key);
}

std::int16_t static_text_add(std::int16_t x, std::int16_t y, std::int16_t width,
                             std::int16_t height, const char* text, std::int16_t justify,
                             Dialog& d) {
  Control c;
  c.kind = CONTROL_STATIC_TEXT;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  c.text = text == nullptr ? "" : text;
  c.justify = justify == JUSTIFY_CENTER || justify == JUSTIFY_RIGHT || justify == JUSTIFY_BOTH
                  ? justify
                  : static_cast<std::int16_t>(JUSTIFY_LEFT);
  return control_add(std::move(c), d);
}

void static_text_set(std::int16_t id, const char* text, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_STATIC_TEXT, d);
  if (c == nullptr) return;
  c->text = text == nullptr ? "" : text;
  draw_control(d, id);
}

std::int16_t label_add(std::int16_t x, std::int16_t y, const char* text, std::int16_t target,
                       Dialog& d) {
  Control c;
  c.kind = CONTROL_LABEL;
  c.x = x;
  c.y = y;
  parse_hot_text(text, c.text, c.hot);
  // Measured after parse_hot_text has filled the text, and capped so that the cast cannot
  // overflow.
  c.width = static_cast<std::int16_t>(std::min<std::size_t>(c.text.size(), 255));
  c.target = target;
  return control_add(std::move(c), d);
}

void label_set_target(std::int16_t id, std::int16_t target, Dialog& d) {
  Control* c = control_of_kind(id, CONTROL_LABEL, d);
  if (c == nullptr) return;
  c->target = target;
  // The new target may differ in focus or disabled state, which changes the label's colours.
  draw_control(d, id);
}

std::int16_t label_target(std::int16_t id, const Dialog& d) {
  const Control* c = control_of_kind(id, CONTROL_LABEL, d);
  return c == nullptr ? -1 : c->target;
}

}  // namespace panelite
