// Glyph outlines: any points, tags and contour ends must walk into records without harm, and the
// records must map into a character box, thinned, without a wild value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/glyph_source.h"
#include "text/text_build.h"

namespace {

template <typename T>
bool Take(const uint8_t*& data, size_t& size, T& value) {
  if (size < sizeof(T)) return false;
  std::memcpy(&value, data, sizeof(T));
  data += sizeof(T);
  size -= sizeof(T);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A header: the reference box, the box factors and the fine factor; then contour ends; then
  // points with their tags.
  int8_t ox = 0, bw = 0, bh = 0;
  uint8_t wf = 0, hf = 0, fine = 0, bytes = 0, contours = 0;
  if (!Take(data, size, ox) || !Take(data, size, bw) || !Take(data, size, bh) ||
      !Take(data, size, wf) || !Take(data, size, hf) || !Take(data, size, fine) ||
      !Take(data, size, bytes) || !Take(data, size, contours))
    return 0;
  std::vector<int32_t> ends;
  for (int16_t end = 0; contours-- > 0 && Take(data, size, end);) ends.push_back(end);
  std::vector<daved::GlyphPoint> points;
  std::vector<uint8_t> tags;
  for (daved::GlyphPoint p; Take(data, size, p.x) && Take(data, size, p.y);) {
    uint8_t tag = 0;
    if (!Take(data, size, tag)) break;
    points.push_back({p.x % (1 << 20), p.y % (1 << 20)});
    tags.push_back(tag);
  }
  daved::GlyphOutline outline = daved::WalkOutline(points, tags, ends);
  daved::InlineGlyphSource source({ox, bw, bh});
  source.Add(U'a', std::move(outline));
  const daved::GlyphBox box = daved::CharacterBox(U'a', wf % 20 + 1, hf % 20 + 1);
  daved::Object object = daved::OutlineCharacter(source, {U'a', bytes % 2 + 1}, box, 4);
  daved::ThinCharacter(object, fine % 41);
  for (const daved::Point& p : object) {
    if (p.x < -1000000 || p.x > 1000000 || p.y < -1000000 || p.y > 1000000) __builtin_trap();
  }
  return 0;
}
