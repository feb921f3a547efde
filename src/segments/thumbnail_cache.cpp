#include "segments/thumbnail_cache.h"

#include "formats/drawing_file.h"
#include "model/thumbnail.h"

namespace daved {
namespace {

constexpr int kDivisor = 4;      // 256 laser units on 64 pixels
constexpr int kBlankColour = 0;  // blank moves are not drawn

}  // namespace

const QImage& ThumbnailCache::Get(const std::string& text) {
  if (const auto found = images_.find(text); found != images_.end()) return found->second;
  if (images_.size() >= kMaxEntries) images_.clear();
  Drawing drawing;
  (void)TextToDrawing(text, drawing);  // a damaged text shows what was read before the damage
  return images_.emplace(text, RenderDrawing(drawing, kBlankColour, kDivisor)).first->second;
}

}  // namespace daved
