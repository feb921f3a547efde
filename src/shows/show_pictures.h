#pragma once
// The pictures of the show editor: the 64 x 64 picture of each track line's file, and the
// animated preview of a frame list.

#include <QImage>
#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "formats/status.h"
#include "model/point.h"

namespace daved {

inline constexpr int kLineThumbnailSize = 64;
inline constexpr int kFramePreviewSize = 128;

// A track line's picture: black, with a frame list's first frame or a segment's first row drawn
// at a quarter scale. Made once per name and file time, so redrawing the grids reads no file
// that has not changed.
class LineThumbnails {
 public:
  explicit LineThumbnails(std::filesystem::path programFolder)
      : programFolder_(std::move(programFolder)) {}

  // A null image for a line that names nothing; a black picture for a file that is missing or
  // of another kind.
  const QImage& Get(const std::string& name);
  std::size_t size() const { return cache_.size(); }

 private:
  struct Entry {
    std::filesystem::file_time_type time;
    QImage image;
  };
  QImage Draw(const std::string& name, const std::filesystem::path& file) const;

  static constexpr std::size_t kMaxEntries = 512;
  std::filesystem::path programFolder_;
  std::unordered_map<std::string, Entry> cache_;
};

// The frames of one frame list, shown one after another.
class FrameListPreview {
 public:
  // Empties the list and reads the file into it; a bad file keeps the frames read before the
  // damage, and the error says where.
  Status Load(const std::filesystem::path& file);
  void Clear();
  bool empty() const { return frames_.empty(); }
  // Back to the first frame.
  void Restart() { counter_ = 0; }

  struct Picture {
    QImage image;  // 128 x 128, black, the frame at half scale
    int number = 0;  // counted from 1
    std::size_t points = 0;
  };
  // The next frame's picture, then on to the one after it (round to the first after the last).
  Picture Next();

 private:
  FrameList frames_;
  std::size_t counter_ = 0;
};

}  // namespace daved
