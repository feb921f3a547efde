/*
 * Moves frames between drawing files, ILDA images and frame lists for the converter. Each reader
 * resets its output, skips paths that do not exist and stops at the first failing file, putting
 * that file's path before the error. FramesToDrawings writes numbered drawings, and
 * FirstExistingNumberedDrawing can check those names beforehand.
 */
#include "convert/conversions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "formats/drawing_file.h"
#include "formats/ilda_file.h"

namespace daved {
namespace {

std::string Lower(std::string text) {
  // Each char goes through unsigned char so that bytes above 127 reach tolower as valid values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

Status WithFileName(Status status, const std::filesystem::path& path) {
  if (!status.ok()) status.error = path.string() + ": " + status.error;
  return status;
}

}  // namespace

std::string WithExtension(const std::string& name, const std::string& extension) {
  // Only the last extension counts, ignoring case: "Show.ILD" stays as it is, while "show.ild.bak"
  // becomes "show.ild.bak.ild".
  if (Lower(std::filesystem::path(name).extension().string()) == Lower(extension)) return name;
  return name + extension;
}

std::string NumberedDrawingName(const std::string& base, int number) {
  char digits[16];
  // %05d is a minimum width: 7 gives "base_Frames_00007.ddr", while 123456 keeps all six digits.
  std::snprintf(digits, sizeof digits, "%05d", number);
  return base + "_Frames_" + digits + ".ddr";
}

Status DrawingsToIlda(const std::vector<std::filesystem::path>& drawings, TILDAimage& image) {
  image = {};
  for (const auto& path : drawings) {
    std::error_code ec;
    // The error_code overload makes a path that cannot be checked count as missing instead of
    // throwing.
    if (!std::filesystem::exists(path, ec)) continue;
    Drawing drawing;
    if (Status s = LoadDrawing(path, drawing, 1); !s.ok()) return WithFileName(s, path);
    TILDAframe frame;
    DrawingToIldaFrame(drawing, frame);
    image.frames.push_back(std::move(frame));
  }
  return {};
}

Status MergeIlda(const std::vector<std::filesystem::path>& files, TILDAimage& merged) {
  merged = {};
  for (const auto& path : files) {
    TILDAimage image;
    Status s = LoadIlda(path, image);
    // Frames are appended before the status is checked, so after a failure merged still holds the
    // earlier files' frames and whatever the failed load left in image.
    std::move(image.frames.begin(), image.frames.end(), std::back_inserter(merged.frames));
    if (!s.ok()) return WithFileName(s, path);
  }
  return {};
}

FrameList IldaToFrames(const TILDAimage& image) {
  FrameList frames;
  frames.reserve(image.frames.size());
  for (const TILDAframe& ilda : image.frames) {
    Object object;
    object.reserve(ilda.points.size());
    for (const Point& p : ilda.points) {
      // x shifts and y flips: ILDA (-128, 127) becomes (0, 0) and ILDA (127, -128) becomes (255,
      // 255).
      object.push_back({p.x + 128, 127 - p.y, p.kind, p.colour, kStateNormal, p.blank});
    }
    frames.push_back(Drawing{std::move(object)});
  }
  return frames;
}

Status DrawingsToFrameList(const std::vector<std::filesystem::path>& drawings, FrameList& frames) {
  frames.clear();
  for (const auto& path : drawings) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    Drawing drawing;
    if (Status s = LoadDrawing(path, drawing, 1); !s.ok()) return WithFileName(s, path);
    frames.push_back(std::move(drawing));
  }
  return {};
}

Status FramesToDrawings(const FrameList& frames, const std::filesystem::path& folder,
                        const std::string& base, std::vector<std::string>& written) {
  // An empty std::function counts as no callback, so every frame is written.
  return FramesToDrawings(frames, folder, base, written, {});
}

Status FramesToDrawings(const FrameList& frames, const std::filesystem::path& folder,
                        const std::string& base, std::vector<std::string>& written,
                        const std::function<bool(std::size_t)>& keepGoing) {
  written.clear();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string name = NumberedDrawingName(base, int(i + 1));
    if (Status s = SaveDrawing(folder / name, frames[i], 1); !s.ok()) {
      return WithFileName(s, folder / name);
    }
    written.push_back(name);
    // The check follows the save, so a stop keeps that file listed and still returns success.
    if (keepGoing && !keepGoing(written.size())) break;
  }
  return {};
}

std::optional<std::string> FirstExistingNumberedDrawing(const std::filesystem::path& folder,
                                                        const std::string& base,
                                                        std::size_t count) {
  // A count of 0 gives nullopt without touching the disk.
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = NumberedDrawingName(base, int(i + 1));
    std::error_code ec;
    if (std::filesystem::exists(folder / name, ec)) return name;
  }
  return std::nullopt;
}

}  // namespace daved
