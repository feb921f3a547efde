// The effect engine in a segment row's pass: per point nextPoint, working coordinates, all ten
// effect codes animated, TransformPoint, the colour choice and the output record, into a fixed
// packet buffer. No controller: this is the engine's own cost. Then whole passes of the segment
// loop, with and without effect, beside the drawing player on the same controller.

#include <benchmark/benchmark.h>

#include <array>
#include <limits>
#include <vector>

#include "model/point.h"
#include "output/drawing_player.h"
#include "output/point_pipeline.h"
#include "segments/effects.h"
#include "segments/segment_player.h"
#include "null_bus.h"

namespace daved {
namespace {

std::vector<Point> MakePoints(int64_t count) {
  std::vector<Point> points;
  for (int64_t i = 0; i < count; ++i) {
    points.push_back({int32_t(i * 7 % 256), int32_t(i * 13 % 256), int32_t(i % 4),
                      uint8_t(i % 256), 0, uint8_t(i % 5 == 0)});
  }
  return points;
}

void BM_EffectPass(benchmark::State& state) {
  const std::vector<Point> points = MakePoints(state.range(0));
  const ParsedEffect effect =
      ParseEffect({"hb:150", "vb:200", "hs:180", "vs:250", "hr:140", "vr:230",
                   "ro:100,140,170", "zoom:128,128,240", "co:200", "sd:1,2,250"});
  OutputSettings settings;
  OutputFlags flags;
  settings.rotation_angle = 30;
  const TransformSettings transform = TakeTransformSettings(settings, flags);
  const ColourFlagsTable colourFlags = MakeColourFlagsTable(TakeColourScale(settings));
  static std::array<OutputRecord, kMaxRecordsPerPacket> packet;

  TEffectState effects;
  effects.beginRow(int64_t(points.size()));
  for (auto _ : state) {
    int64_t running = effects.colourOffset();
    int64_t index = 0;
    for (const Point& p : points) {
      effects.nextPoint(false);
      double x = 255.0 - p.x;
      double y = 255.0 - p.y;
      int32_t mode = kColourModeRnd3;
      effects.apply(effect, index, x, y, mode);
      const ControllerPoint out = TransformPoint(transform, x, y);
      const uint8_t colour = resolveColour(mode, p.colour, effects.colourOffset(), running);
      packet[std::size_t(index)] = MakeOutputRecord(colourFlags[colour], p.blank, p.kind, out);
      ++index;
      ++running;
    }
    benchmark::DoNotOptimize(packet.data());
    benchmark::ClobberMemory();
  }
  state.counters["points/s"] = benchmark::Counter(double(state.iterations() * state.range(0)),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EffectPass)->Arg(1000)->Arg(16384);

// The output settings of a real show: turned, enlarged, a colour depth changed.
struct LoopWorld {
  LoopWorld() {
    targets.SetCurrentController("ezusb-0");
    settings.rotation_angle = 30;
    settings.horizontal_size = 30;
    settings.red_depth = 150;
    settings.segment_colour_mode = kColourModeRnd3;
  }
  OutputContext context() { return {settings, flags, targets, bus}; }
  NullBus bus;
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  EffectListPublisher effects;
  TEffectState state;
};

// A drawing of `points` points in objects of 100, every colour and kind in turn.
Drawing MakeDrawing(int64_t points) {
  Drawing drawing;
  for (const Point& p : MakePoints(points)) {
    if (drawing.empty() || drawing.back().size() == 100) drawing.emplace_back();
    drawing.back().push_back(p);
  }
  return drawing;
}

void ReportPoints(benchmark::State& state) {
  state.counters["points/s"] = benchmark::Counter(double(state.iterations() * state.range(0)),
                                                  benchmark::Counter::kIsRate);
}

// One pass of the segment loop over a row that never ends, a frame built every pass (the
// preview takes each one), all ten codes animated, or no effect ("null").
void SegmentLoopPass(benchmark::State& state, const char* effect) {
  LoopWorld world;
  world.effects.publish(MakeEffectListSnapshot(
      {{"all.ect", {"hb:150", "vb:200", "hs:180", "vs:250", "hr:140", "vr:230", "ro:100,140,170",
                    "zoom:128,128,240", "co:200", "sd:1,2,250"}}},
      -1));
  TSectionRecord row;
  row.time = std::numeric_limits<int32_t>::max();
  row.effectName = effect;
  row.colourMode = kColourModeAuto;
  row.drawing = MakeDrawing(state.range(0));
  SegmentLoop loop(world.context(), {row}, world.effects, world.state, {.preview_gate = false});
  loop.start();
  for (auto _ : state) loop.runPass();
  loop.finish();
  ReportPoints(state);
}
void BM_SegmentLoopAllCodes(benchmark::State& state) { SegmentLoopPass(state, "all.ect"); }
void BM_SegmentLoopNoEffect(benchmark::State& state) { SegmentLoopPass(state, "null"); }
BENCHMARK(BM_SegmentLoopAllCodes)->Arg(1000)->Arg(16384);
BENCHMARK(BM_SegmentLoopNoEffect)->Arg(1000)->Arg(16384);

// The drawing player on the same bus and settings, the figure the loop without effect is
// held against.
void BM_DrawingPlayerSameBus(benchmark::State& state) {
  LoopWorld world;
  DrawingPlayer player(world.context(), MakeDrawing(state.range(0)));
  player.start();
  for (auto _ : state) player.runPass();
  player.finish();
  ReportPoints(state);
}
BENCHMARK(BM_DrawingPlayerSameBus)->Arg(1000)->Arg(16384);

}  // namespace
}  // namespace daved
