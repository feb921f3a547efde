/*
 * Parses only the third line of a frame list file into the points of frame 0, so that even a very
 * large file is read just up to that line.
 */
#include "formats/frame_list_head.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "formats/drawing_file.h"

namespace daved {

Status ReadFirstFrame(const std::filesystem::path& path, Drawing& frame) {
  frame.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return Status::Failed("non è un file leggibile");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return Status::Failed(std::strerror(errno));
  constexpr std::size_t kPointLine = 2;
  std::string line;
  for (std::size_t i = 0; i <= kPointLine; ++i) {
    if (!std::getline(file, line)) return {{}, i};  // too short: no frame
  }
  // A line written with CR LF keeps its CR after getline, so the CR is dropped before the numbers
  // are parsed.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  Status status = TextToDrawing(line, frame);
  if (!status.ok()) return Status::Failed(std::move(status.error), kPointLine);
  return {{}, kPointLine + 1};
}

}  // namespace daved
