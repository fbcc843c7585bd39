// Opening a file dialog on a folder of 10,000 files: the folder read with std::filesystem, the
// entries sorted once, the dialog drawn; then End, which moves the list to its last entry and
// asks for the texts of the rows it shows only. The folder is made once in the temporary
// folder and removed at the end.
//
// BM_OpenTenThousand reports the time to build and draw the dialog (a pause a user would see
// starts at about a tenth of a second); BM_EndOfTenThousand the time of one End and Home.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "panelite.h"

namespace {

using namespace panelite;
namespace fs = std::filesystem;

constexpr int FILES = 10000;

// A folder of FILES empty files, removed when the program ends.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "panelite-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    for (int i = 0; i < FILES; ++i) {
      char name[32];
      // Not in order, so that the sort has work to do.
      std::snprintf(name, sizeof name, "report-%05d.txt", (i * 7919) % FILES);
      std::ofstream(path_ / name);
    }
  }
  ~Folder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const Folder& folder() {
  static const Folder f;
  return f;
}

class Screen {
 public:
  Screen() {
    library_reset_state();
    pc_ = std::make_unique<HeadlessPC>();
    pc_->set_polls_per_tick(0);
    video_init(80, 25);
  }
  ~Screen() {
    pc_.reset();
    library_reset_state();
  }

 private:
  std::unique_ptr<HeadlessPC> pc_;
};

void BM_OpenTenThousand(benchmark::State& state) {
  Screen screen;
  const std::string where = folder().path().string();
  std::int32_t count = 0;
  for (auto _ : state) {
    FileDialog f{};
    file_dialog_create(FILE_DIALOG_OPEN, nullptr, where.c_str(), "*.txt", f);
    dialog_open(f.dialog);
    count = list_box_count(f.list, f.dialog);
    file_dialog_destroy(f);
  }
  state.counters["entries"] = count;
}
BENCHMARK(BM_OpenTenThousand)->Unit(benchmark::kMillisecond);

void BM_EndOfTenThousand(benchmark::State& state) {
  Screen screen;
  FileDialog f{};
  file_dialog_create(FILE_DIALOG_OPEN, nullptr, folder().path().string().c_str(), "*.txt", f);
  dialog_open(f.dialog);
  dialog_focus(f.list, f.dialog);
  for (auto _ : state) {
    event_from_mouse = 0;
    event_key = KEY_END;
    dialog_handle_event(f.dialog);
    event_key = KEY_HOME;
    dialog_handle_event(f.dialog);
  }
  state.counters["last"] = list_box_count(f.list, f.dialog) - 1;
  file_dialog_destroy(f);
}
BENCHMARK(BM_EndOfTenThousand);

}  // namespace
