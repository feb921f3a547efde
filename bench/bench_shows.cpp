// The show player: one pass of a show track playing a 16,384-point segment row under the "ro"
// effect must build at 20 M points a second or more; a show naming a 10 MB frame list 200 times
// loads it once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "shows/show_player.h"
#include "null_bus.h"

namespace daved {
namespace {

// Builds one row of 16,384 points spread round-robin over 16 objects by p % 16, so each object
// gets 1,024 points; the colour cycles 1 to 200 and the last field is 1 on every fifth point.
void BM_ShowTrackPassRo(benchmark::State& state) {
  constexpr int kPoints = 16384;
  auto entry = std::make_shared<EntryContent>();
  TSectionRecord row;
  row.time = 1'000'000;
  row.effectName = "spin.ect";
  row.colourMode = kColourModeAuto;
  row.drawing.resize(16);
  for (int p = 0; p < kPoints; ++p) {
    row.drawing[std::size_t(p % 16)].push_back(
        {p % 256, (p * 7) % 256, kLinePoint, uint8_t(1 + p % 200), 0, uint8_t(p % 5 == 0)});
  }
  entry->rows = {row};
  // The effect list is keyed by the same name as row.effectName, so the row plays under the single
  // "ro:128,128,200" entry.
  entry->effects = {{"spin.ect", {"ro:128,128,200"}}};
  NullBus bus;
  OutputSettings settings;
  OutputFlags flags;
  ShowPlayer player(settings, flags, bus);
  player.SetShow({"bench.seq", "", {ShowTrack{{1'000'000, MakeShowContent(entry)}}, {}, {}}});
  // Track 0 gets the one controller NullBus::scan reports before Begin builds the loops.
  player.SetTrackDevice(0, 0, bus.scan());
  auto loops = player.Begin();
  // Each loop is started once before any runPass and finished after the timed passes.
  loops[0]->start();
  for (auto _ : state) {
    player.AddTicks(1);  // a tick in every pass, as the clock gives at 5 ms
    loops[0]->runPass();
  }
  for (auto& loop : loops) loop->finish();
  // Items are points built: 1,000 passes give 16,384,000 points, and the "points/s" rate divides
  // the same count by the elapsed time.
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.counters["points/s"] =
      benchmark::Counter(double(state.iterations()) * kPoints, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShowTrackPassRo)->Unit(benchmark::kMicrosecond);

// The 3,000-frame list of 256-point frames is written once, outside timing; each iteration loads
// the whole show, so the time covers parsing 200 lines and loading the list.
void BM_LoadShowNamingABigFrameList200Times(benchmark::State& state) {
  const auto home = std::filesystem::temp_directory_path() / "daved-bench-show";
  std::filesystem::create_directories(home / "Frames");
  Object line;
  for (int i = 0; i < 256; ++i) line.push_back({i, 255 - i, kLinePoint, uint8_t(i), 0, 0});
  if (!SaveFrameList(home / "Frames" / "big.ilf", FrameList(3000, Drawing{line})).ok()) {
    state.SkipWithError("cannot write the frame list");
    return;
  }
  std::string show = "[Music]\r\n\r\n[Track1]\r\n";
  // Each of the 200 Track1 lines names the same file, followed by "|10".
  for (int i = 0; i < 200; ++i) show += "big.ilf|10\r\n";
  show += "[Track2]\r\n[Track3]\r\n";
  if (!WriteFileAtomically(home / "show.seq", show).ok()) state.SkipWithError("cannot write");
  std::size_t held = 0;
  for (auto _ : state) {
    LoadedShow loaded;
    if (!LoadShowToPlay(home / "show.seq", home, loaded).ok()) state.SkipWithError("load");
    std::set<const ShowContent*> distinct;
    // Lines are counted by the address of their content, so "copies held" is 1 when all 200 lines
    // share one loaded list and 200 when each loaded its own.
    for (const ShowLine& l : loaded.tracks[0]) distinct.insert(l.content.get());
    held = distinct.size();
  }
  state.counters["file MB"] = double(std::filesystem::file_size(home / "Frames" / "big.ilf")) / 1e6;
  state.counters["copies held"] = double(held);
  // The temporary folder is removed so later runs start without the written files.
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_LoadShowNamingABigFrameList200Times)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daved
