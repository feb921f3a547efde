/*
 * Builds the quick play II loop for a frame list file and reports its frame count. The hold is
 * checked first, then the file is read and parsed, and an empty list is refused.
 */
#include "app/play_frame_list.h"

#include <string>

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "quickplay/quick_play2_loop.h"

namespace daved {

Status LoadFrameListPlay(const std::filesystem::path& file, const OutputContext& out,
                         std::optional<int32_t> hold, FrameListPlay& play) {
  const std::string name = file.string();
  // The hold is checked before any file reading, so a bad --hold fails without touching the disk.
  if (hold && (*hold < 0 || *hold > kQuickPlay2MaxHold)) {
    return Status::Failed("--hold takes 0.." + std::to_string(kQuickPlay2MaxHold) + " ticks");
  }
  std::string text;
  if (Status s = ReadWholeFile(file, text); !s.ok()) return Status::Failed(name + ": " + s.error);
  FrameList frames;
  if (Status s = ParseFrameList(text, frames); !s.ok()) {
    return Status::Failed(name + " line " + std::to_string(s.reached + 1) + ": " + s.error);
  }
  if (frames.empty()) return Status::Failed(name + ": no frames");
  auto controls = std::make_shared<QuickPlay2Controls>();
  controls->hold = hold.value_or(kQuickPlay2DefaultHold);
  // Counted before the frames are moved into the loop.
  play.frames = frames.size();
  // The loop keeps a pointer to out.flags.frame_tick, so `out` must outlive the loop.
  play.loop = std::make_unique<QuickPlay2Loop>(
      out, std::move(frames),
      QuickPlay2Options{std::move(controls), &out.flags.frame_tick, nullptr, nullptr,
                        file.filename().string()});
  return {};
}

}  // namespace daved
