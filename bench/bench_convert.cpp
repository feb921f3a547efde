// The converter's costs: ILDA frames into laser frames, point reduction, a whole .ild to .ilf
// conversion with reduction, and numbered drawings written per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "convert/conversions.h"
#include "convert/point_reduction.h"
#include "formats/drawing_file.h"
#include "formats/ilda_file.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

TILDAimage Animation(int frames, int points) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-128, 127);
  TILDAimage image;
  image.frames.resize(std::size_t(frames));
  for (TILDAframe& frame : image.frames) {
    for (int p = 0; p < points; ++p) {
      frame.points.push_back({coordinate(random), coordinate(random), 0, uint8_t(p), 0, uint8_t(p % 7 == 0)});
    }
  }
  return image;
}

fs::path Scratch(const char* name) {
  const fs::path folder = fs::temp_directory_path() / "daved-bench-convert" / name;
  fs::create_directories(folder);
  return folder;
}

void BM_IldaToFrames(benchmark::State& state) {
  const TILDAimage image = Animation(5000, 1000);
  for (auto _ : state) benchmark::DoNotOptimize(IldaToFrames(image));
  state.SetItemsProcessed(state.iterations() * 5000 * 1000);
}
BENCHMARK(BM_IldaToFrames)->Unit(benchmark::kMillisecond);

void BM_ReduceDrawing(benchmark::State& state) {
  const FrameList frames = IldaToFrames(Animation(500, 1000));
  for (auto _ : state) {
    for (const Drawing& frame : frames) benchmark::DoNotOptimize(ReduceDrawing(frame, 20));
  }
  state.SetItemsProcessed(state.iterations() * 500 * 1000);
}
BENCHMARK(BM_ReduceDrawing)->Unit(benchmark::kMillisecond);

// What "Lista frame <--ILDA" and `daved convert in.ild out.ilf --reduce T` do, file to file.
void BM_IldaFileToFrameListFile(benchmark::State& state) {
  const fs::path folder = Scratch("ilf");
  SaveIlda(folder / "in.ild", Animation(5000, 1000));
  for (auto _ : state) {
    TILDAimage image;
    LoadIlda(folder / "in.ild", image);
    FrameList frames = IldaToFrames(image);
    for (Drawing& frame : frames) frame = ReduceDrawing(frame, 20);
    SaveFrameList(folder / "out.ilf", frames);
  }
  state.SetItemsProcessed(state.iterations() * 5000 * 1000);
  fs::remove_all(folder);
}
BENCHMARK(BM_IldaFileToFrameListFile)->Unit(benchmark::kMillisecond)->Iterations(2);

// "Crea files ddr" and "Espandi": 5,000 drawings of 100 points, one file each.
void BM_NumberedDrawings(benchmark::State& state) {
  const fs::path folder = Scratch("ddr");
  const FrameList frames = IldaToFrames(Animation(5000, 100));
  for (auto _ : state) {
    std::vector<std::string> written;
    FramesToDrawings(frames, folder, "bench", written);
  }
  state.SetItemsProcessed(state.iterations() * 5000);  // drawings
  fs::remove_all(folder);
}
BENCHMARK(BM_NumberedDrawings)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace daved
