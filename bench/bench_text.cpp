// Text outlines: one ideograph loaded from the installed Chinese book face at 11 pixels, walked
// and mapped (target 20 µs), and the preview of 20 full lines of the text window (target 10 ms).

#include <benchmark/benchmark.h>

#include <QStringList>

#include "text/glyph_source.h"
#include "text/text_build.h"

namespace daved {
namespace {

constexpr char32_t kFirstIdeograph = 0x4E00;
constexpr char32_t kLastIdeograph = 0x9FA5;

std::shared_ptr<const GlyphSource> Open() {
  std::shared_ptr<const GlyphSource> source;
  const Status status = OpenGlyphSource({}, source);
  if (!status.ok()) throw std::runtime_error(status.error);
  return source;
}

// Every iteration a character the source has not loaded yet: FreeType's load, the record walk
// and the box mapping.
void BM_OutlineIdeograph(benchmark::State& state) {
  auto source = Open();
  char32_t code = kFirstIdeograph;
  for (auto _ : state) {
    if (code > kLastIdeograph) {
      state.PauseTiming();
      source = Open();
      code = kFirstIdeograph;
      state.ResumeTiming();
    }
    const Object object = OutlineCharacter(*source, {code++, 2}, {0, 0, 64, 64}, 4);
    benchmark::DoNotOptimize(object.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OutlineIdeograph)->Unit(benchmark::kMicrosecond);

// 20 lines of 10 ideographs each (20 bytes, the most a line keeps), all different.
QStringList TwentyFullLines() {
  QStringList lines;
  char32_t code = 0x6C34;
  for (int l = 0; l < 20; ++l) {
    QString line;
    for (int k = 0; k < 10; ++k) line += QString::fromUcs4(&++code, 1);
    lines << line;
  }
  return lines;
}

// A keystroke with automatic preview: the characters were outlined before.
void BM_PreviewTwentyLines(benchmark::State& state) {
  CharacterOutlines outlines(Open());
  const QStringList lines = TwentyFullLines();
  const TextSettings settings;
  for (auto _ : state) {
    TextPreview preview = PreviewText(outlines, lines, settings, 8);
    benchmark::DoNotOptimize(preview.points);
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PreviewTwentyLines)->Unit(benchmark::kMillisecond);

// The first preview after a font was chosen: every character loaded from the font.
void BM_PreviewTwentyLinesNewFont(benchmark::State& state) {
  const QStringList lines = TwentyFullLines();
  const TextSettings settings;
  for (auto _ : state) {
    state.PauseTiming();
    CharacterOutlines outlines(Open());
    state.ResumeTiming();
    TextPreview preview = PreviewText(outlines, lines, settings, 8);
    benchmark::DoNotOptimize(preview.points);
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PreviewTwentyLinesNewFont)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daved
