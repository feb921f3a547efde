// Quick play: whole passes of the drawing and ILDA loops with all ten live controls animated
// and Rnd3, on a controller that takes every packet at once; the library's opening and
// "Aggiorna" with 10,000 drawings, a page of 30 thumbnails, and what the thumbnails keep.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "formats/drawing_file.h"
#include "model/ilda.h"
#include "quickplay/drawing_library.h"
#include "quickplay/quick_play_loops.h"
#include "null_bus.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

Drawing MakeDrawing(int64_t count) {
  Object object;
  for (int64_t i = 0; i < count; ++i) {
    object.push_back({int32_t(i * 7 % 256), int32_t(i * 13 % 256), int32_t(i % 4),
                      uint8_t(i % 256), 0, uint8_t(i % 5 == 0)});
  }
  return {object};
}

struct LiveBench {
  LiveBench() {
    targets.SetCurrentController("ezusb-0");
    settings.rotation_angle = 30;
    settings.quick_play_colour_mode = kColourModeRnd3;
    // Every control in its animated band, "Disegno lento" too: passes end at the reveal count.
    const std::array<int32_t, kLiveControlCount> values = {150, 250, 200, 230, 140, 250,
                                                           170, 210, 240, 200};
    for (int c = 0; c < kLiveControlCount; ++c) controls.Set(LiveControl(c), values[c]);
  }
  OutputContext context() { return {settings, flags, targets, bus}; }
  LivePlay live() { return {controls, state, settings.quick_play_colour_mode, nullptr}; }

  NullBus bus;
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  LiveControls controls;
  LiveState state;
};

// Points per second: the records the controller received, as slow drawing cuts passes short.
void CountPoints(benchmark::State& state, const NullBus& bus) {
  state.counters["points/s"] = benchmark::Counter(double(bus.records), benchmark::Counter::kIsRate);
}

void BM_QuickPlayDrawingPass(benchmark::State& state) {
  LiveBench b;
  QuickPlayDrawingLoop loop(b.context(), MakeDrawing(state.range(0)), b.live());
  loop.start();
  for (auto _ : state) loop.runPass();
  CountPoints(state, b.bus);
}
BENCHMARK(BM_QuickPlayDrawingPass)->Arg(1000)->Arg(16384);

void BM_QuickPlayIldaPass(benchmark::State& state) {
  LiveBench b;
  QuickPlayIldaLoop loop(b.context(), {MakeDrawing(state.range(0))}, b.live());
  loop.start();
  for (auto _ : state) loop.runPass();
  CountPoints(state, b.bus);
}
BENCHMARK(BM_QuickPlayIldaPass)->Arg(1000)->Arg(16384);

// A folder of 10,000 small drawings, made once.
const fs::path& LargeLibrary() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / "daved-bench-quickplay-library";
    if (!fs::exists(path / "d09999.ddr")) {
      fs::create_directories(path);
      // Written plainly: the library's speed is measured, not the writer's.
      const std::string bytes = EncodeDrawing(MakeDrawing(200), 1);
      for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "d%05d.ddr", i);
        std::ofstream(path / name, std::ios::binary) << bytes;
      }
    }
    return path;
  }();
  return folder;
}

void BM_LibraryRebuild10000(benchmark::State& state) {
  DrawingLibrary library(LargeLibrary());
  for (auto _ : state) {
    library.Rebuild();
    benchmark::DoNotOptimize(library.files().data());
  }
}
BENCHMARK(BM_LibraryRebuild10000)->Unit(benchmark::kMillisecond);

void BM_LibraryPageOf30Thumbnails(benchmark::State& state) {
  DrawingLibrary library(LargeLibrary());
  library.Rebuild();
  int page = 0;
  for (auto _ : state) {
    // A page not shown before: every thumbnail is read and drawn.
    for (int k = 0; k < DrawingLibrary::kSlots; ++k) {
      benchmark::DoNotOptimize(library.Thumbnail(std::size_t(page * DrawingLibrary::kSlots + k)));
    }
    page = (page + 1) % 333;
  }
  state.counters["kept bytes"] = double(library.kept_thumbnails() * 64 * 64 * 4);
}
BENCHMARK(BM_LibraryPageOf30Thumbnails)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daved
