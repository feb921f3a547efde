// The drawing editor's undo history after 400 small edits of a 100,000-point drawing (a large
// plotter import): its memory against the drawing's own, and the time of one recorded step.
// Memory is the heap in use as glibc counts it, so every allocation is in the figure.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>

#include "editor/undo_history.h"

namespace daved {
namespace {

constexpr int64_t kPoints = 100'000;
constexpr int kEdits = 400;

// Small blocks and the large ones glibc maps on their own.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// kPoints points in objects of `perObject` points (500 is the plotter import's sections, 1 the
// dots of the "Punti" tool).
Drawing MakeDrawing(int64_t perObject) {
  Drawing drawing;
  for (int64_t i = 0; i < kPoints; ++i) {
    if (i % perObject == 0) drawing.emplace_back().reserve(std::size_t(perObject));
    drawing.back().push_back({int32_t(i % 512), int32_t(i / 512 % 512), kLinePoint,
                              uint8_t(i % 256), kStateNormal, uint8_t(i % perObject == 0)});
  }
  return drawing;
}

// Edit i moves one point of one object, spread over the whole drawing.
void SmallEdit(Drawing& drawing, int i) {
  Object& object = drawing[std::size_t(i) * 7919 % drawing.size()];
  object[std::size_t(i) % object.size()].x += 1;
}

void BM_UndoHistoryMemory(benchmark::State& state) {
  const int64_t perObject = state.range(0);
  double ratio = 0, historyMb = 0, drawingMb = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    Drawing drawing = MakeDrawing(perObject);
    const std::size_t drawingBytes = HeapInUse() - before;
    {
      UndoHistory history;
      history.Record(drawing);
      for (int i = 0; i < kEdits; ++i) {
        SmallEdit(drawing, i);
        history.Record(drawing);
      }
      const std::size_t historyBytes = HeapInUse() - before - drawingBytes;
      ratio = double(historyBytes) / double(drawingBytes);
      historyMb = double(historyBytes) / 1e6;
      drawingMb = double(drawingBytes) / 1e6;
      benchmark::DoNotOptimize(history);
    }
  }
  state.counters["drawing_MB"] = drawingMb;
  state.counters["history_MB"] = historyMb;
  state.counters["history_per_drawing"] = ratio;
}
BENCHMARK(BM_UndoHistoryMemory)
    ->Arg(500)
    ->Arg(100)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One recorded step of a small edit in a full history: the comparison that finds what to share.
void BM_UndoRecordStep(benchmark::State& state) {
  Drawing drawing = MakeDrawing(state.range(0));
  UndoHistory history;
  for (int i = 0; i < kEdits; ++i) {
    SmallEdit(drawing, i);
    history.Record(drawing);
  }
  int i = kEdits;
  for (auto _ : state) {
    SmallEdit(drawing, i++);
    history.Record(drawing);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_UndoRecordStep)->Arg(500)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace daved
