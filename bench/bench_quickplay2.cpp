// Quick play II: whole passes of the frame list player (type 10) on a controller that takes
// every packet at once, in a fixed colour mode and in Rnd3, with a turned and resized picture;
// and a frame change every pass, which posts the preview.

#include <benchmark/benchmark.h>

#include "quickplay/quick_play2_loop.h"
#include "null_bus.h"

namespace daved {
namespace {

Drawing MakeFrame(int64_t count) {
  Object object;
  for (int64_t i = 0; i < count; ++i) {
    object.push_back({int32_t(i * 7 % 256), int32_t(i * 13 % 256), int32_t(i % 4),
                      uint8_t(i % 256), 0, uint8_t(i % 5 == 0)});
  }
  return {object};
}

struct Bench {
  explicit Bench(int32_t mode) {
    targets.SetCurrentController("ezusb-0");
    settings.rotation_angle = 30;
    settings.horizontal_size = 15;
    settings.quick_play2_colour_mode = mode;
  }
  OutputContext context() { return {settings, flags, targets, bus}; }

  NullBus bus;
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  std::shared_ptr<QuickPlay2Controls> controls = std::make_shared<QuickPlay2Controls>();
  PreviewBoard board;
};

// Passes over one held frame: what the player does between ticks.
void BM_QuickPlay2Pass(benchmark::State& state) {
  Bench b(int32_t(state.range(1)));
  QuickPlay2Loop loop(b.context(), {MakeFrame(state.range(0))},
                      {b.controls, nullptr, &b.board, nullptr, "bench.ilf"});
  loop.start();
  for (auto _ : state) loop.runPass();
  state.counters["points/s"] = benchmark::Counter(double(state.iterations() * state.range(0)),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuickPlay2Pass)
    ->Args({1000, kColourModeAuto})
    ->Args({16384, kColourModeAuto})
    ->Args({1000, kColourModeRnd3})
    ->Args({16384, kColourModeRnd3});

// Hold 0 and a tick before every other pass: each frame is entered, posted and sent once.
void BM_QuickPlay2FrameChange(benchmark::State& state) {
  Bench b(kColourModeRnd3);
  b.controls->hold = 0;
  b.flags.loop = true;
  QuickPlay2Loop loop(b.context(), FrameList(8, MakeFrame(state.range(0))),
                      {b.controls, nullptr, &b.board, nullptr, "bench.ilf"});
  loop.start();
  for (auto _ : state) {
    loop.runPass();
    b.controls->frame_tick.store(true, std::memory_order_relaxed);
    loop.runPass();
  }
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuickPlay2FrameChange)->Arg(1000);

}  // namespace
}  // namespace daved
