#pragma once
// The 64 by 64 pictures of a segment's drawings, made once per drawing text: paging through a
// long list or refilling the grid draws only what it has not drawn before.

#include <QImage>
#include <string>
#include <unordered_map>

namespace daved {

inline constexpr int kSegmentThumbnailSize = 64;

class ThumbnailCache {
 public:
  // The picture of a drawing text (black, each object at a quarter scale in its own colours,
  // blank moves left out); an empty text gives a black picture.
  const QImage& Get(const std::string& text);
  std::size_t size() const { return images_.size(); }

 private:
  // Keyed by the text itself, so two drawings never share a wrong picture. Bounded: beyond
  // kMaxEntries everything is drawn again as it is needed.
  static constexpr std::size_t kMaxEntries = 512;
  std::unordered_map<std::string, QImage> images_;
};

}  // namespace daved
