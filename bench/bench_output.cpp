// The output pipeline: one drawing player pass (working coordinates, TransformPoint,
// ScaleColour, output records, the packet written) on a simulated controller without pacing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "output/devices/simulated_controller_bus.h"
#include "output/drawing_player.h"
#include "output/player_threads.h"

namespace daved {
namespace {

// A drawing of `points` points in objects of 100, every colour and kind in turn.
Drawing MakeDrawing(int64_t points) {
  Drawing drawing;
  for (int64_t i = 0; i < points; ++i) {
    if (i % 100 == 0) drawing.emplace_back();
    drawing.back().push_back({int32_t(i * 7 % 256), int32_t(i * 13 % 256), int32_t(i % 4),
                              uint8_t(i % 256), 0, uint8_t(i % 5 == 0)});
  }
  return drawing;
}

void BM_DrawingPlayerPass(benchmark::State& state) {
  SimulatedControllerBus bus({.controllers = 1, .paced = false});
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  targets.SetCurrentController("ezusb-0");
  settings.rotation_angle = 30;
  settings.horizontal_size = 30;
  settings.red_depth = 150;
  DrawingPlayer player({settings, flags, targets, bus}, MakeDrawing(state.range(0)));
  player.start();
  for (auto _ : state) player.runPass();
  player.finish();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["points/s"] = benchmark::Counter(double(state.iterations() * state.range(0)),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawingPlayerPass)->Arg(1000)->Arg(16384);

// From Stop to a new play under way, at 4,800 points a second with a 16,384-point drawing: the
// controller draws one frame for 3.4 s and holds the next meanwhile. A new play stops the old
// player, waits for it to park, and starts its own; the time is what the window waits.
void BM_StopAndReplayAtTheSlowestSpeed(benchmark::State& state) {
  SimulatedControllerBus bus({.controllers = 1});  // paced like a real controller
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  targets.SetCurrentController("ezusb-0");
  settings.scan_speed = 230;  // 4,800 points a second
  const Drawing drawing = MakeDrawing(kMaxRecordsPerPacket);
  PlayerHost host(flags);
  const auto play = [&] {
    host.Play(kDrawingPlayer, std::make_unique<DrawingPlayer>(
                                  OutputContext{settings, flags, targets, bus}, drawing));
  };
  play();
  for (auto _ : state) {
    state.PauseTiming();
    // Let the player get into the wait behind the frame being drawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.ResumeTiming();
    play();
  }
  host.StopAndWait();
}
BENCHMARK(BM_StopAndReplayAtTheSlowestSpeed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

}  // namespace
}  // namespace daved
