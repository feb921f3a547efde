// Quick play II: displaying a page of 46 frame lists of 50 MB each whose first frames hold
// 1,000 points. Only each file's first three lines are read, so the page takes as long as 46
// small reads and 46 thumbnails whatever the files' size (the files are sparse beyond their
// first frame, which the reader never reaches).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "formats/drawing_file.h"
#include "quickplay/quick_play2_pages.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

constexpr uintmax_t kFileSize = uintmax_t(50) << 20;
constexpr int kFirstFramePoints = 1000;

Drawing FirstFrame() {
  Object object;
  for (int i = 0; i < kFirstFramePoints; ++i) {
    object.push_back({i * 7 % 256, i * 13 % 256, kVertex, uint8_t(1 + i % 200), 0,
                      uint8_t(i % 25 == 0)});
  }
  return {object};
}

class LargePage {
 public:
  LargePage() {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("daved-bench-qp2-" + std::to_string(rd()));
    const fs::path folder = root_ / "quickframe" / "show";
    fs::create_directories(folder);
    const std::string head = "[DrawingList]\r\nDrawingName=0\r\n" + DrawingToText(FirstFrame()) +
                             "\r\nDrawingName=1\r\n";
    for (int i = 0; i < kQuickPlay2Slots; ++i) {
      const fs::path file = folder / ("f" + std::to_string(100 + i) + ".ilf");
      std::ofstream(file, std::ios::binary) << head;
      fs::resize_file(file, kFileSize);
    }
  }
  ~LargePage() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path quickframe() const { return root_ / "quickframe"; }

 private:
  fs::path root_;
};

void BM_PageOf46FrameListsOf50MB(benchmark::State& state) {
  LargePage files;
  QuickPlay2Pages pages(files.quickframe());
  pages.ReadTabs();
  for (auto _ : state) {
    pages.Reread();  // lists the folder and draws every thumbnail of the page again
    benchmark::DoNotOptimize(pages.thumbnail(45).picture.constBits());
  }
  if (pages.thumbnail(45).point_count != std::size_t(kFirstFramePoints)) {
    state.SkipWithError("the first frame was not read whole");
  }
  state.SetItemsProcessed(state.iterations() * kQuickPlay2Slots);
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PageOf46FrameListsOf50MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daved
