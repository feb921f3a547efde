// The effect engine in a segment row's pass: per point nextPoint, working coordinates, all ten
// effect codes animated, TransformPoint, the colour choice and the output record, into a fixed
// packet buffer. No controller: this is the engine's own cost.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "model/point.h"
#include "output/point_pipeline.h"
#include "segments/effects.h"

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

}  // namespace
}  // namespace daved
