// The segment editor's document at its largest expected size: 2,000 rows and 1,000 drawings of
// 1,000 points. Opening must stay under 1 s, saving under 0.5 s, a row or page command under
// 20 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "formats/drawing_file.h"
#include "formats/segment_file.h"
#include "segments/segment_document.h"
#include "segments/thumbnail_cache.h"

namespace daved {
namespace {

constexpr int kRows = 2000;
constexpr int kDrawings = 1000;
constexpr int kPoints = 1000;

// Builds the test file on the first call only, through the static's initializer, and hands every
// later call the same path; the fixed seed 7 makes the content the same each run, and a failed
// save aborts, since no benchmark can run without it.
std::filesystem::path BigSegment() {
  static const std::filesystem::path path = [] {
    std::mt19937 random(7);
    SegmentContent content;
    for (int d = 0; d < kDrawings; ++d) {
      // Ten objects per drawing: point p goes to object p % 10, so each object gets 100 of the
      // 1,000 points.
      Drawing drawing(10);
      for (int p = 0; p < kPoints; ++p) {
        drawing[std::size_t(p % 10)].push_back({int32_t(random() % 256), int32_t(random() % 256), 0,
                                                uint8_t(1 + random() % 7), 0,
                                                uint8_t(random() % 2)});
      }
      content.drawings.push_back(DrawingToText(drawing));
    }
    for (int r = 0; r < kRows; ++r) {
      // Row r names drawing r % 1000, so the 2,000 rows run through every drawing twice.
      content.rows.push_back({std::to_string(r % kDrawings), "500", "null", "257"});
    }
    const auto file = std::filesystem::temp_directory_path() / "daved-bench-segment.sec";
    if (!SaveSegment(file, content).ok()) std::abort();
    return file;
  }();
  return path;
}

void BM_OpenSegment(benchmark::State& state) {
  const auto path = BigSegment();
  for (auto _ : state) {
    SegmentDocument document;
    if (!document.Open(path).done) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_OpenSegment)->Unit(benchmark::kMillisecond);

void BM_SaveSegment(benchmark::State& state) {
  SegmentDocument document;
  // Opened once outside the loop, so only Save is timed; each pass overwrites the same output
  // file, removed at the end.
  if (!document.Open(BigSegment()).done) state.SkipWithError("open failed");
  const auto out = std::filesystem::temp_directory_path() / "daved-bench-segment-out.sec";
  for (auto _ : state) {
    if (!document.Save(out, kSavedMessage).done) state.SkipWithError("save failed");
  }
  std::filesystem::remove(out);
}
BENCHMARK(BM_SaveSegment)->Unit(benchmark::kMillisecond);

// The slowest row commands: insertion and removal at the top of 2,000 rows.
void BM_InsertAndRemoveFirstRow(benchmark::State& state) {
  SegmentDocument document;
  if (!document.Open(BigSegment()).done) state.SkipWithError("open failed");
  document.SelectRow(0);
  // Inserting and then removing leaves 2,000 rows again, so every iteration starts from the same
  // document.
  for (auto _ : state) {
    document.InsertRow("100", 257);
    document.RemoveRow();
  }
}
BENCHMARK(BM_InsertAndRemoveFirstRow)->Unit(benchmark::kMicrosecond);

void BM_MoveRowDownAndUp(benchmark::State& state) {
  SegmentDocument document;
  if (!document.Open(BigSegment()).done) state.SkipWithError("open failed");
  // A middle row; down and then up puts it back where it was.
  document.SelectRow(1000);
  for (auto _ : state) {
    document.MoveRowDown();
    document.MoveRowUp();
  }
}
BENCHMARK(BM_MoveRowDownAndUp)->Unit(benchmark::kMicrosecond);

// A page turn: the document's step and the 20 thumbnails of the new page, drawn fresh.
void BM_PageTurnWithThumbnails(benchmark::State& state) {
  SegmentDocument document;
  if (!document.Open(BigSegment()).done) state.SkipWithError("open failed");
  for (auto _ : state) {
    ThumbnailCache thumbnails;  // fresh: every picture is drawn
    document.NextPage();
    // On reaching the last page, step back to page 0 so the turns cycle through the document;
    // those steps back fall inside the timed loop.
    if (document.page() == document.lastPageIndex()) {
      while (document.page() > 0) document.PreviousPage();
    }
    for (int slot = 0; slot < kSlotsPerPage; ++slot) {
      const std::size_t n = std::size_t(document.page()) * kSlotsPerPage + std::size_t(slot);
      // The guard skips slots past the last drawing on a page that is only partly filled.
      if (n < document.drawings().size())
        benchmark::DoNotOptimize(thumbnails.Get(document.drawings()[n]));
    }
  }
}
BENCHMARK(BM_PageTurnWithThumbnails)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daved
