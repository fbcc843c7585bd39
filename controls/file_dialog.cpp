// The file dialog: a folder read with std::filesystem into a list sorted once (folders first),
// shown through a list box that asks for the rows it draws, a name line that selects and
// completes, a combo box of the folders above, and what went wrong on a line of its own. Every
// error of the file system comes back as an error code and is shown; nothing throws and no
// name goes to a shell.
#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "controls/dialog_internal.h"
#include "input/input.h"
#include "video/video.h"

namespace panelite {

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;   // the file system's bytes; ".." for the folder above
  std::string shown;  // CP437, as the list shows it: a folder's ends with '/'
  bool folder = false;
};

constexpr int MAX_WIDTH = 70;
constexpr int MAX_HEIGHT = 22;
constexpr int LEFT = 2;      // interior column of the labels
constexpr int FIELD_X = 11;  // interior column of the fields
constexpr int BUTTON_WIDTH = 10;
constexpr std::int16_t NAME_MAX = 4096;

}  // namespace

struct FileDialogState {
  fs::path folder;  // absolute, without "." or ".." parts
  std::vector<std::string> patterns;
  std::string pattern_text;      // as the dialog shows it
  std::vector<Entry> entries;    // "..", the folders, the files
  std::vector<fs::path> places;  // the folder combo's folders
  std::vector<std::string> place_texts;
  std::int16_t filter = -1;  // the static text showing the patterns
  fs::path chosen;
};

namespace {

// ---- Names ----

std::string shown_name(const std::string& bytes) { return utf8_to_cp437(bytes); }

std::uint8_t lower(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c;
}

bool starts_with_folded(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(static_cast<std::uint8_t>(text[i])) != lower(static_cast<std::uint8_t>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Names in the order the list shows them: letters in either case together, then by bytes.
bool name_before(const Entry& a, const Entry& b) {
  const std::size_t n = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t x = lower(static_cast<std::uint8_t>(a.name[i]));
    const std::uint8_t y = lower(static_cast<std::uint8_t>(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

std::vector<std::string> split_patterns(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find(';', at);
    std::string p = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!p.empty() && p.front() == ' ') p.erase(0, 1);
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (!p.empty()) out.push_back(p);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (out.empty()) out.emplace_back("*");
  return out;
}

bool matches(const std::vector<std::string>& patterns, const std::string& name) {
  for (const std::string& p : patterns) {
    if (fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

bool has_wildcard(const std::string& name) {
  return name.find_first_of("*?[") != std::string::npos;
}

// `p` made absolute, without "." and ".." parts or a trailing separator.
fs::path normal(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  if (ec) a = p;
  a = a.lexically_normal();
  if (!a.has_filename() && a != a.root_path()) a = a.parent_path();
  return a;
}

bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The folders and the files of `folder` that match `patterns`, sorted, after "..". Sets `error`
// when the folder cannot be read (whole or in part).
std::vector<Entry> read_entries(const fs::path& folder, const std::vector<std::string>& patterns,
                                std::string& error) {
  std::vector<Entry> folders, files;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  const fs::directory_iterator end;
  if (ec) {
    error = "Cannot read this folder: " + ec.message();
  } else {
    while (it != end) {
      std::error_code kind;
      const bool dir = it->is_directory(kind);
      std::string name = it->path().filename().string();
      if (dir) {
        folders.push_back({name, shown_name(name) + "/", true});
      } else if (matches(patterns, name)) {
        files.push_back({name, shown_name(name), false});
      }
      it.increment(ec);
      if (ec) {
        error = "Cannot read all of this folder: " + ec.message();
        break;
      }
    }
  }
  std::sort(folders.begin(), folders.end(), name_before);
  std::sort(files.begin(), files.end(), name_before);
  std::vector<Entry> out;
  out.reserve(folders.size() + files.size() + 1);
  if (folder != folder.root_path()) out.push_back({"..", "../", true});
  for (Entry& e : folders) out.push_back(std::move(e));
  for (Entry& e : files) out.push_back(std::move(e));
  return out;
}

void entry_text(std::int32_t index, char* text, std::int16_t size, void* context) {
  const auto* s = static_cast<const FileDialogState*>(context);
  if (index < 0 || static_cast<std::size_t>(index) >= s->entries.size() || size <= 0) return;
  const std::string& shown = s->entries[static_cast<std::size_t>(index)].shown;
  const std::size_t n = std::min(shown.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(text, shown.data(), n);
  text[n] = '\0';
}

// ---- The dialog's parts ----

FileDialogState& state(FileDialog& f) { return *f.state; }

void say(FileDialog& f, const std::string& cp437) {
  static_text_set(f.message, cp437.c_str(), f.dialog);
}

std::string quoted(const std::string& bytes) { return "\"" + shown_name(bytes) + "\""; }

// The folder combo's texts: each folder, its start cut off where it is wider than the field.
void fill_places(FileDialog& f) {
  FileDialogState& s = state(f);
  s.places.clear();
  s.place_texts.clear();
  fs::path p;
  for (const fs::path& part : s.folder) {
    p /= part;
    s.places.push_back(p);
  }
  if (s.places.empty()) s.places.push_back(s.folder);
  const std::size_t current = s.places.size() - 1;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    const fs::path h = normal(home);
    if (std::find(s.places.begin(), s.places.end(), h) == s.places.end()) s.places.push_back(h);
  }
  const Rect r = dialog_control_rect(f.folder, f.dialog);
  const std::size_t room =
      static_cast<std::size_t>(std::max(4, r.x2 - r.x1));  // the arrow's cell left out
  std::vector<const char*> texts;
  for (const fs::path& place : s.places) {
    std::string t = shown_name(place.string());
    if (t.size() > room) t = "..." + t.substr(t.size() - (room - 3));
    s.place_texts.push_back(t);
  }
  for (const std::string& t : s.place_texts) texts.push_back(t.c_str());
  combo_box_set_items(f.folder, texts.data(), static_cast<std::int32_t>(texts.size()), f.dialog);
  combo_box_select(f.folder, static_cast<std::int32_t>(current), f.dialog);
}

// Reads the folder shown and puts it in the list, the combo and the message line.
void load(FileDialog& f, const std::string& before = "") {
  FileDialogState& s = state(f);
  std::string error;
  s.entries = read_entries(s.folder, s.patterns, error);
  list_box_set_count(f.list, static_cast<std::int32_t>(s.entries.size()), f.dialog);
  list_box_select(f.list, 0, f.dialog);
  fill_places(f);
  say(f, before.empty() ? error : (error.empty() ? before : before + " " + error));
}

// Enters a folder; says so and stays when it is not one (any more).
void enter(FileDialog& f, const fs::path& to) {
  const fs::path p = normal(to);
  if (!is_folder(p)) {
    load(f, quoted(p.filename().string()) + " is not a folder (any more).");
    return;
  }
  state(f).folder = p;
  load(f);
}

const Entry* selected_entry(FileDialog& f) {
  const std::int32_t sel = list_box_selection(f.list, f.dialog);
  if (sel < 0 || static_cast<std::size_t>(sel) >= state(f).entries.size()) return nullptr;
  return &state(f).entries[static_cast<std::size_t>(sel)];
}

// The file at `p` is the answer: true when it may be (it exists to open; to save, its folder
// exists and, where it exists already, the user agreed to replace it).
bool take_file(FileDialog& f, const fs::path& p, bool listed) {
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  const bool exists = !ec && fs::exists(st);
  const std::string name = p.filename().string();
  if (exists && fs::is_directory(st)) {
    enter(f, p);
    return false;
  }
  if (f.mode == FILE_DIALOG_OPEN) {
    if (!exists) {
      if (listed) {
        load(f, quoted(name) + " no longer exists.");
      } else {
        say(f, "There is no file " + quoted(name) + ".");
      }
      return false;
    }
  } else {
    if (!is_folder(p.parent_path())) {
      say(f, "There is no folder " + quoted(p.parent_path().filename().string()) + ".");
      return false;
    }
    if (exists) {
      const std::string text = quoted(name) + " already exists.\n\nReplace it?";
      const std::int16_t answer =
          message_box(" Replace the file? ", text.c_str(), 0, MESSAGE_YES | MESSAGE_NO, MESSAGE_NO);
      place_dialog_cursor(f.dialog);
      if (answer != MESSAGE_YES) return false;
    }
  }
  state(f).chosen = p;
  return true;
}

bool accept_entry(FileDialog& f) {
  const Entry* e = selected_entry(f);
  if (e == nullptr) return false;
  const fs::path p = state(f).folder / e->name;
  if (e->folder) {
    enter(f, p);
    return false;
  }
  return take_file(f, p, true);
}

// The name line's text as the file system's bytes: the selected entry's own name when the line
// shows it (a name that is not UTF-8, or has characters code page 437 lacks, is shown changed).
std::string typed_name(FileDialog& f) {
  const std::string text = input_line_text(f.name, f.dialog);
  const Entry* e = selected_entry(f);
  if (e != nullptr && !e->folder && e->shown == text) return e->name;
  return cp437_to_utf8(text);
}

bool accept_name(FileDialog& f) {
  if (input_line_text(f.name, f.dialog).empty()) return accept_entry(f);
  const std::string name = typed_name(f);
  if (has_wildcard(name)) {
    FileDialogState& s = state(f);
    s.patterns = split_patterns(name);
    s.pattern_text = shown_name(name);
    static_text_set(s.filter, s.pattern_text.c_str(), f.dialog);
    input_line_set_text(f.name, "", f.dialog);
    load(f);
    return false;
  }
  const fs::path p = normal(state(f).folder / fs::path(name));
  if (is_folder(p)) {
    input_line_set_text(f.name, "", f.dialog);
    enter(f, p);
    return false;
  }
  const Entry* e = selected_entry(f);
  const bool listed = e != nullptr && !e->folder && normal(state(f).folder / e->name) == p;
  return take_file(f, p, listed);
}

// A file selected in the list puts its name in the name line.
void list_moved(FileDialog& f) {
  const Entry* e = selected_entry(f);
  if (e != nullptr && !e->folder) input_line_set_text(f.name, e->shown.c_str(), f.dialog);
}

// What was typed selects the first entry that starts with it.
void name_typed(FileDialog& f) {
  const std::string text = input_line_text(f.name, f.dialog);
  if (text.empty() || text.find('/') != std::string::npos) return;
  const std::vector<Entry>& entries = state(f).entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name != ".." && starts_with_folded(entries[i].shown, text)) {
      list_box_select(f.list, static_cast<std::int32_t>(i), f.dialog);
      return;
    }
  }
}

// Completes the name line's last part to what every entry starting with it shares; true when
// that added something.
bool complete(FileDialog& f) {
  const std::string text = input_line_text(f.name, f.dialog);
  const std::size_t slash = text.rfind('/');
  const std::string head = slash == std::string::npos ? "" : text.substr(0, slash + 1);
  const std::string prefix = slash == std::string::npos ? text : text.substr(slash + 1);
  std::vector<Entry> other;
  const std::vector<Entry>* entries = &state(f).entries;
  if (!head.empty()) {
    std::string error;
    other = read_entries(normal(state(f).folder / fs::path(cp437_to_utf8(head))), state(f).patterns,
                         error);
    entries = &other;
  }
  std::string common;
  bool any = false;
  for (const Entry& e : *entries) {
    if (e.name == ".." || !starts_with_folded(e.shown, prefix)) continue;
    if (!any) {
      common = e.shown;
      any = true;
      continue;
    }
    std::size_t n = 0;
    while (n < common.size() && n < e.shown.size() &&
           lower(static_cast<std::uint8_t>(common[n])) ==
               lower(static_cast<std::uint8_t>(e.shown[n]))) {
      ++n;
    }
    common.resize(n);
  }
  if (!any || common.size() <= prefix.size()) return false;
  input_line_set_text(f.name, (head + common).c_str(), f.dialog);
  if (head.empty()) name_typed(f);
  return true;
}

void place_chosen(FileDialog& f) {
  const std::int32_t k = combo_box_selection(f.folder, f.dialog);
  if (k >= 0 && static_cast<std::size_t>(k) < state(f).places.size()) {
    const fs::path to = state(f).places[static_cast<std::size_t>(k)];
    if (to != state(f).folder) enter(f, to);
  }
}

fs::path start_folder(const char* folder, std::string& error) {
  std::error_code ec;
  fs::path p = folder == nullptr || folder[0] == '\0' ? fs::current_path(ec) : fs::path(folder);
  if (ec) p = "/";
  p = normal(p);
  if (is_folder(p)) return p;
  error = quoted(p.string()) + " is not a folder.";
  const fs::path parent = p.parent_path();
  if (is_folder(parent)) return parent;
  fs::path here = fs::current_path(ec);
  return ec ? fs::path("/") : normal(here);
}

}  // namespace

std::int16_t file_dialog_create(std::int16_t mode, const char* title, const char* folder,
                                const char* patterns, FileDialog& f) {
  f.state = nullptr;
  f.mode = mode == FILE_DIALOG_SAVE ? FILE_DIALOG_SAVE : FILE_DIALOG_OPEN;
  const bool save = f.mode == FILE_DIALOG_SAVE;
  if (title == nullptr) title = save ? " Save a file " : " Open a file ";
  const int width = std::min<int>(MAX_WIDTH, screen_cols);
  const int height = std::min<int>(MAX_HEIGHT, screen_rows);
  if (dialog_create(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), title,
                    f.dialog) != 0) {
    return -1;
  }
  f.state = new (std::nothrow) FileDialogState;
  if (f.state == nullptr) {
    dialog_destroy(f.dialog);
    return -1;
  }
  FileDialogState& s = *f.state;
  Dialog& d = f.dialog;
  const int iw = window_interior_width(d.window);
  const int ih = window_interior_height(d.window);
  const auto field = static_cast<std::int16_t>(std::max(2, iw - FIELD_X - 2));
  const auto list_rows = static_cast<std::int16_t>(std::max(1, ih - 8));
  const std::int16_t name_label = label_add(LEFT, 1, "&Name:", -1, d);
  f.name = input_line_add(FIELD_X, 1, field, NAME_MAX, "", d);
  label_set_target(name_label, f.name, d);
  const std::int16_t folder_label = label_add(LEFT, 2, "Fol&der:", -1, d);
  f.folder = combo_box_add(FIELD_X, 2, field, nullptr, 0, 0, d);
  label_set_target(folder_label, f.folder, d);
  const std::int16_t files_label = label_add(LEFT, 3, "F&iles:", -1, d);
  s.patterns = split_patterns(patterns == nullptr ? "" : patterns);
  s.pattern_text.clear();
  for (const std::string& p : s.patterns) s.pattern_text += (s.pattern_text.empty() ? "" : ";") + p;
  s.pattern_text = shown_name(s.pattern_text);
  s.filter = static_text_add(FIELD_X, 3, field, 1, s.pattern_text.c_str(), JUSTIFY_LEFT, d);
  f.list = list_box_add_source(LEFT, 4, static_cast<std::int16_t>(std::max(2, iw - 2 * LEFT)),
                               list_rows, entry_text, f.state, 0, d);
  label_set_target(files_label, f.list, d);
  f.message = static_text_add(LEFT, static_cast<std::int16_t>(4 + list_rows),
                              static_cast<std::int16_t>(std::max(1, iw - 2 * LEFT)), 1, "",
                              JUSTIFY_LEFT, d);
  const auto buttons_y = static_cast<std::int16_t>(6 + list_rows);
  f.ok = button_add(LEFT, buttons_y, BUTTON_WIDTH, save ? "&Save" : "&Open", BUTTON_DEFAULT, d);
  f.cancel =
      button_add(LEFT + BUTTON_WIDTH + 2, buttons_y, BUTTON_WIDTH, "Cancel", BUTTON_CANCEL, d);
  std::string error;
  s.folder = start_folder(folder, error);
  load(f, error);
  dialog_focus(f.name, d);
  return 0;
}

std::int16_t file_dialog_run(FileDialog& f) {
  if (f.state == nullptr || f.dialog.controls == nullptr) return 0;
  f.state->chosen.clear();
  dialog_open(f.dialog);
  if (f.dialog.open == 0) return 0;
  f.dialog.resized = 0;
  std::int16_t result = 0;
  for (;;) {
    const std::int16_t before = f.dialog.focus;
    event_from_mouse = 0;
    event_key = 0;
    // A resize ends the run as Cancel does and stays waiting for the program's own loop.
    const DialogEvent ev = dialog_step_until_resize(f.dialog);
    if (ev.kind == DIALOG_RESIZED) {
      f.dialog.resized = 1;
      break;
    }
    if (ev.kind == DIALOG_CANCELLED || (ev.kind == DIALOG_PRESSED && ev.control == f.cancel)) break;
    if (ev.kind == DIALOG_PRESSED) {
      // A double press on the list pressed the button: the entry under it is meant, whatever
      // had the focus before.
      const bool on_list = event_from_mouse != 0 &&
                           dialog_control_at(event_mouse_x, event_mouse_y, f.dialog) == f.list;
      const bool from_list = before == f.list || on_list ||
                             (before != f.name && input_line_text(f.name, f.dialog).empty());
      if (from_list ? accept_entry(f) : accept_name(f)) {
        result = 1;
        break;
      }
      continue;
    }
    if (ev.kind == DIALOG_CHANGED && ev.control == f.list) list_moved(f);
    if (ev.kind == DIALOG_CHANGED && ev.control == f.name) name_typed(f);
    if (ev.kind == DIALOG_CHANGED && ev.control == f.folder) place_chosen(f);
    if (ev.kind == DIALOG_FOCUS && before == f.name && event_from_mouse == 0 &&
        event_key == KEY_TAB && complete(f)) {
      dialog_focus(f.name, f.dialog);
    }
  }
  dialog_close(f.dialog);
  return result;
}

std::string file_dialog_path(const FileDialog& f) {
  return f.state == nullptr ? "" : f.state->chosen.string();
}

std::string file_dialog_folder(const FileDialog& f) {
  return f.state == nullptr ? "" : f.state->folder.string();
}

void file_dialog_reload(FileDialog& f) {
  if (f.state == nullptr) return;
  load(f);
}

void file_dialog_destroy(FileDialog& f) {
  dialog_destroy(f.dialog);
  delete f.state;
  f.state = nullptr;
}

std::int16_t file_dialog(std::int16_t mode, const char* title, const char* folder,
                         const char* patterns, std::string& path) {
  FileDialog f{};
  struct Destroy {
    FileDialog& f;
    ~Destroy() { file_dialog_destroy(f); }
  } const destroy{f};
  if (file_dialog_create(mode, title, folder, patterns, f) != 0) return 0;
  const std::int16_t chosen = file_dialog_run(f);
  if (chosen == 1) path = file_dialog_path(f);
  return chosen;
}

}  // namespace panelite
