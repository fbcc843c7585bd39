// A screen of exactly the size a program asks for, or a plain no: the text modes the display
// offers, and the one that has the asked size.
#include <string>

#include "cxx/cxx.h"
#include "platform/platform.h"
#include "video/video.h"

namespace panelite {

namespace {

// A text mode by its size. Mode 0 stands for video_init(), which gives 80 by 25 on every
// adapter and, with the 8-by-8 font, 43 rows on an EGA and 50 on a VGA.
struct TextMode {
  int cols, rows;
  std::uint8_t mode;
};

constexpr TextMode VGA_MODES[] = {
    {80, 25, 0},
    {80, 50, 0},
    {80, 60, VIDEO_MODE_80X60},
    {132, 25, VIDEO_MODE_132X25},
    {132, 43, VIDEO_MODE_132X43},
    {132, 50, VIDEO_MODE_132X50},
    {132, 60, VIDEO_MODE_132X60},
};
constexpr TextMode EGA_MODES[] = {{80, 25, 0}, {80, 43, 0}};
constexpr TextMode PLAIN_MODES[] = {{80, 25, 0}};  // CGA and MDA

struct Offer {
  const TextMode* modes;
  int count;
  const char* adapter;
  bool terminal_mode;  // VIDEO_MODE_TERMINAL, the terminal's own size
};

Offer offer_of(AdapterKind adapter) {
  switch (adapter) {
    case AdapterKind::VGA: return {VGA_MODES, static_cast<int>(std::size(VGA_MODES)), "VGA", true};
    case AdapterKind::EGA: return {EGA_MODES, static_cast<int>(std::size(EGA_MODES)), "EGA", false};
    case AdapterKind::CGA: return {PLAIN_MODES, 1, "CGA", false};
    case AdapterKind::MDA: return {PLAIN_MODES, 1, "MDA", false};
  }
  return {PLAIN_MODES, 1, "adapter", false};
}

std::string size_text(int cols, int rows) {
  return std::to_string(cols) + " by " + std::to_string(rows);
}

std::string no_such_mode(int cols, int rows, const Offer& offer) {
  std::string s =
      "the screen cannot be " + size_text(cols, rows) + ": the " + offer.adapter + " offers ";
  for (int i = 0; i < offer.count; ++i) {
    if (i > 0) s += (i + 1 == offer.count && !offer.terminal_mode) ? " and " : ", ";
    s += size_text(offer.modes[i].cols, offer.modes[i].rows);
  }
  if (offer.terminal_mode) {
    int term_cols = 0, term_rows = 0;
    pc_terminal_size(&term_cols, &term_rows);
    s += " and the terminal's own size, now " + size_text(term_cols, term_rows);
  }
  return s;
}

bool shows(int cols, int rows) {
  const VideoState v = video_state();
  return v.cols == cols && v.rows == rows && screen_cols == cols && screen_rows == rows;
}

}  // namespace

bool start_screen(int cols, int rows, std::string* error) {
  const Offer offer = offer_of(video_state().adapter);
  const TextMode* found = nullptr;
  for (int i = 0; i < offer.count; ++i) {
    if (offer.modes[i].cols == cols && offer.modes[i].rows == rows) found = &offer.modes[i];
  }
  int term_cols = 0, term_rows = 0;
  pc_terminal_size(&term_cols, &term_rows);
  const bool terminal_size = offer.terminal_mode && cols == term_cols && rows == term_rows;
  if (found == nullptr && !terminal_size) {
    if (error != nullptr) *error = no_such_mode(cols, rows, offer);
    return false;
  }
  if (found == nullptr) {
    video_set_mode(VIDEO_MODE_TERMINAL, static_cast<std::int16_t>(cols),
                   static_cast<std::int16_t>(rows));
  } else if (found->mode != 0) {
    video_set_mode(found->mode, static_cast<std::int16_t>(cols), static_cast<std::int16_t>(rows));
  } else {
    // video_init keeps the mode in force apart from its font: an extended one gives way to
    // mode 3 first, so that the font's rows are those of an 80-column screen.
    if (video_state().mode > 7) video_set_mode(3, 80, 25);
    video_init(static_cast<std::int16_t>(cols), static_cast<std::int16_t>(rows));
  }
  if (!shows(cols, rows)) {
    if (error != nullptr) {
      const VideoState v = video_state();
      *error = "the display shows " + size_text(v.cols, v.rows) + " where " +
               size_text(cols, rows) + " was set";
    }
    return false;
  }
  return true;
}

}  // namespace panelite
