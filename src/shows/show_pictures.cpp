/*
 * Draws the small picture of each track line's file and steps a frame list's preview frame by
 * frame. LineThumbnails finds a line's file by name in the Section or Frames folder and keeps one
 * picture per name, reused while the file's write time stays the same. FrameListPreview holds a
 * whole frame list and renders one frame on each call to Next, wrapping after the last.
 */
#include "shows/show_pictures.h"

#include <fstream>

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "formats/segment_file.h"
#include "model/thumbnail.h"
#include "shows/show_document.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

constexpr int kBlankColour = 0;  // blank moves are not drawn

// The first frame of a frame list is its third line; only that much of the file is read.
std::string FirstFrameText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  int read = 0;
  while (read < 3 && std::getline(in, line)) ++read;
  // Counting the lines read means a file of fewer than three lines gives empty text, not an
  // earlier line.
  if (read < 3) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

const QImage& LineThumbnails::Get(const std::string& name) {
  static const QImage kNone;
  // An empty or all-blank name returns the one shared null image, and nothing is cached for it.
  if (name.find_first_not_of(" \t") == std::string::npos) return kNone;
  const char* folder = name.ends_with(".sec") ? kShowSegmentsFolder : kShowFrameListsFolder;
  const std::optional<fs::path> file = FindFileByName(programFolder_ / folder, name);
  std::error_code ec;
  // A missing file is cached with the minimum time, so its black picture is redrawn once the file
  // appears and its real time no longer matches.
  const fs::file_time_type time =
      file ? fs::last_write_time(*file, ec) : fs::file_time_type::min();
  if (const auto found = cache_.find(name); found != cache_.end() && found->second.time == time) {
    return found->second.image;
  }
  // At the limit the whole cache is dropped at once, not one entry, so every name is read and
  // drawn again as the grids ask for it.
  if (cache_.size() >= kMaxEntries) cache_.clear();
  Entry& entry = cache_[name];
  entry = {time, Draw(name, file.value_or(fs::path()))};
  return entry.image;
}

QImage LineThumbnails::Draw(const std::string& name, const fs::path& file) const {
  Drawing drawing;
  // A damaged file shows what was read before the damage.
  if (!file.empty() && name.ends_with(".ilf")) {
    (void)TextToDrawing(FirstFrameText(file), drawing);
  } else if (!file.empty() && name.ends_with(".sec")) {
    std::vector<TSectionRecord> rows;
    (void)LoadSegment(file, rows);
    if (!rows.empty()) drawing = std::move(rows.front().drawing);
  }
  // The third argument works out to 256 / 64 = 4, matching the 0..255 drawing range to the
  // 64-pixel picture.
  return RenderDrawing(drawing, kBlankColour, 256 / kLineThumbnailSize);
}

Status FrameListPreview::Load(const fs::path& file) {
  Clear();
  return LoadFrameList(file, frames_);
}

void FrameListPreview::Clear() {
  frames_.clear();
  counter_ = 0;
}

FrameListPreview::Picture FrameListPreview::Next() {
  if (frames_.empty()) return {};
  // counter_ only grows and the modulo picks the frame: with three frames, successive calls give
  // numbers 1, 2, 3, 1.
  const std::size_t index = counter_ % frames_.size();
  ++counter_;
  Drawing& frame = frames_[index];
  Picture picture;
  picture.number = int(index) + 1;
  for (const Object& object : frame) picture.points += object.size();
  picture.image = RenderDrawing(frame, kBlankColour, 256 / kFramePreviewSize);
  return picture;
}

}  // namespace daved
