// Scrolling text: frames of the horizontal text player on a controller that takes every packet
// at once (points a second, and the allocations a frame makes, which must be none), and the
// layout and cut of one scroll offset of 21 ideographs at 20 rows.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "quickplay/text_loops.h"
#include "quickplay/text_scroll.h"
#include "null_bus.h"

namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

// Counts every allocation of the program, so a benchmark can tell how many its loop made.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace daved {
namespace {

// An ideograph-like object in a `width` by `height` box: 8 closed contours of 20 points, each
// starting dark.
Object Ideograph(std::mt19937& random, int32_t width, int32_t height) {
  std::uniform_int_distribution<int32_t> x(0, width), y(0, height);
  Object object;
  for (int contour = 0; contour < 8; ++contour) {
    const Point first{x(random), y(random), kVertex, kTextColour, kStateNormal, 1};
    object.push_back(first);
    for (int i = 1; i < 19; ++i) {
      object.push_back({x(random), y(random), i % 3 ? kLinePoint : kVertex, kTextColour,
                        kStateNormal, 0});
    }
    object.push_back({first.x, first.y, kVertex, kTextColour, kStateNormal, 0});
  }
  return object;
}

Drawing Ideographs(int count, int32_t width, int32_t height) {
  std::mt19937 random(7);
  Drawing items;
  for (int i = 0; i < count; ++i) items.push_back(Ideograph(random, width, height));
  return items;
}

void BM_TextFrames(benchmark::State& state) {
  NullBus bus;
  OutputSettings settings;
  settings.rotation_angle = 30;
  settings.quick_play_colour_mode = kColourModeRnd3;
  OutputFlags flags;
  OutputTargets targets;
  targets.SetCurrentController("ezusb-0");
  LiveControls controls;
  LiveState live;
  TextScrollParameters parameters;
  parameters.dwell = 100;  // no tick comes: one offset, frame after frame
  parameters.rows = int32_t(state.range(0));
  const TextPlay play{parameters, {controls, live, settings.quick_play_colour_mode, nullptr}, true,
                      nullptr};
  // Items at the size the width sizing gives at wf 4, hf 4: 64 by 64.
  TextScrollLoop loop({settings, flags, targets, bus}, TextScrollDirection::kHorizontal,
                      Ideographs(40, 64, 64), play);
  loop.start();
  loop.runPass();  // lays out the first offset
  const auto points = int64_t(CountPoints(loop.laid_out()));
  const int64_t before = allocations.load();
  for (auto _ : state) loop.runPass();
  state.counters["points/s"] =
      benchmark::Counter(double(state.iterations() * points), benchmark::Counter::kIsRate);
  state.counters["points/frame"] = double(points);
  state.counters["allocs/frame"] = double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_TextFrames)->Arg(4)->Arg(20);

void BM_LayOutAndCut21Ideographs(benchmark::State& state) {
  // 20 rows: slots of 12.8 units, the ideographs scaled by 1/12 and 1/9 into them.
  const Drawing visible = Ideographs(21, 21, 28);
  Drawing laid_out;
  Object scratch;
  int32_t offset = 0;
  for (auto _ : state) {
    LayOutHorizontal(visible, 20, 6 + offset, laid_out, scratch);  // the first and last cut
    offset = (offset + 1) % 6;
    benchmark::DoNotOptimize(laid_out.data());
  }
  state.counters["points"] = double(CountPoints(visible));
}
BENCHMARK(BM_LayOutAndCut21Ideographs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace daved
