/*
 * Thins drawings object by object by dropping points that lie too close to the point just before
 * them in the source. The first point of an object is always kept, and every kept point has its
 * state reset to normal.
 */
#include "convert/point_reduction.h"

namespace daved {

Object ReduceObject(const Object& source, int threshold) {
  Object kept;
  if (source.empty()) return kept;
  kept.reserve(source.size());
  // The comparison is done on squared distances in 64 bits, which avoids a square root and any
  // overflow. With threshold 3 the limit is 9: a step of (2, 2) gives 8 and is dropped, while (3,
  // 1) gives 10 and is kept.
  const int64_t limit = int64_t(threshold) * threshold;
  const auto keep = [&kept](const Point& p) {
    kept.push_back({p.x, p.y, p.kind, p.colour, kStateNormal, p.blank});
  };
  keep(source.front());
  for (std::size_t i = 1; i < source.size(); ++i) {
    // The distance is measured to the previous source point, not to the last kept one. A run of
    // small steps is therefore all dropped, however far it drifts in total.
    const int64_t dx = int64_t(source[i].x) - source[i - 1].x;
    const int64_t dy = int64_t(source[i].y) - source[i - 1].y;
    if (dx * dx + dy * dy > limit) keep(source[i]);
  }
  return kept;
}

Drawing ReduceDrawing(const Drawing& source, int threshold) {
  Drawing reduced;
  reduced.reserve(source.size());
  for (const Object& object : source) reduced.push_back(ReduceObject(object, threshold));
  return reduced;
}

}  // namespace daved
