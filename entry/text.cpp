// The field text transforms of the editor: packing the editable characters, spreading them
// back over the template, moving them one editable position right or left, and stripping the
// characters that still equal the template.
//
// The mask decides every walk, and a walk never covers more than ENTRY_MAX_TEMPLATE positions,
// so these helpers touch at most ENTRY_MAX_TEMPLATE + 1 bytes of the text they change (the
// editor's working copy always has them). A template shorter than the mask reads as blanks past
// its end; a null string reads as empty.
#include <cstring>

#include "entry/entry.h"

namespace panelite {

namespace {

std::size_t walk_length(const char* mask) {
  return mask == nullptr ? 0 : strnlen(mask, ENTRY_MAX_TEMPLATE);
}

// A template from some position on, with the length that is left of it.
struct TemplateTail {
  const char* text;
  std::size_t length;

  char at(std::size_t i) const { return i < length ? text[i] : ' '; }
};

TemplateTail template_from(const char* tmpl, std::size_t p) {
  if (tmpl == nullptr) return {"", 0};
  const std::size_t length = strnlen(tmpl, ENTRY_MAX_TEMPLATE);
  if (p >= length) return {"", 0};
  return {tmpl + p, length - p};
}

// Reads s[0] to s[n - 1] whether or not s ends earlier: a terminator inside the span is taken
// over as a character.
void extract_raw(char* s, const char* mask, std::size_t n) {
  std::size_t j = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (mask[i] != ' ') s[j++] = s[i];
  }
  s[j] = '\0';
}

// Takes the raw characters in order, terminator and what follows it included, so the result
// ends at the first editable position that had no character left.
void merge_template(char* s, TemplateTail tmpl, const char* mask, std::size_t n) {
  char merged[ENTRY_MAX_TEMPLATE + 1];
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) merged[i] = mask[i] != ' ' ? s[k++] : tmpl.at(i);
  merged[n] = '\0';
  std::strcpy(s, merged);
}

}  // namespace

void entry_extract_raw(char* s, const char* mask) {
  if (s == nullptr) return;
  extract_raw(s, mask == nullptr ? "" : mask, walk_length(mask));
}

void entry_merge_template(char* s, const char* tmpl, const char* mask) {
  if (s == nullptr) return;
  merge_template(s, template_from(tmpl, 0), mask == nullptr ? "" : mask, walk_length(mask));
}

void entry_open_gap(char* work, const char* tmpl, const char* mask, std::int16_t pos) {
  if (mask == nullptr) mask = "";
  const std::size_t n = walk_length(mask);
  if (work == nullptr || pos < 0 || static_cast<std::size_t>(pos) > n) return;
  const auto p = static_cast<std::size_t>(pos);
  extract_raw(work + p, mask + p, n - p);
  std::memmove(work + p + 1, work + p, n - p);
  // The character pushed off the field's last position is dropped here, so that the text can
  // never grow past the field even when the merge below ends early.
  work[n] = '\0';
  merge_template(work + p, template_from(tmpl, p), mask + p, n - p);
}

void entry_close_gap(char* work, const char* tmpl, const char* mask, std::int16_t pos) {
  if (mask == nullptr) mask = "";
  const std::size_t n = walk_length(mask);
  if (work == nullptr || pos < 0 || static_cast<std::size_t>(pos) > n) return;
  const auto p = static_cast<std::size_t>(pos);
  extract_raw(work + p, mask + p, n - p);
  std::memmove(work + p, work + p + 1, n - p);
  merge_template(work + p, template_from(tmpl, p), mask + p, n - p);
}

void entry_strip_fill(char* s, const char* tmpl) {
  if (s == nullptr) return;
  const std::size_t tmpl_length = tmpl == nullptr ? 0 : std::strlen(tmpl);
  std::size_t length = std::strlen(s);
  // From the end, so the characters not yet looked at keep their template positions.
  for (std::size_t i = length; i-- > 0;) {
    if (i < tmpl_length && s[i] == tmpl[i]) {
      std::memmove(s + i, s + i + 1, length - i);  // the rest, terminator included
      --length;
    }
  }
}

}  // namespace panelite
