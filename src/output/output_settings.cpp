#include "output/output_settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "formats/integer_text.h"

namespace daved {
namespace {

// This line holds text, so the integer check skips it and its value is taken whole.
constexpr std::size_t kMediaPlayerPathLine = 35;
constexpr auto kRelaxed = std::memory_order_relaxed;

// One integer setting and the configuration line it lives on.
struct IntLine {
  std::size_t line;
  // A pointer to member, applied both to the settings being filled and to the defaults object.
  std::atomic<int32_t> OutputSettings::*field;
  int32_t min, max;
};
struct ByteLine {
  std::size_t line;
  std::atomic<uint8_t> OutputSettings::*field;
};

constexpr std::array kIntLines = {
    IntLine{13, &OutputSettings::horizontal_offset, -256, 254},
    IntLine{15, &OutputSettings::vertical_offset, -256, 254},
    IntLine{17, &OutputSettings::rotation_angle, 0, 360},
    IntLine{21, &OutputSettings::horizontal_size, 0, 40},
    IntLine{23, &OutputSettings::vertical_size, 0, 40},
    IntLine{29, &OutputSettings::ilda_frame_interval, 2, 1000},
    IntLine{31, &OutputSettings::text_width_sizing, 0, 1},
    IntLine{33, &OutputSettings::quick_text_width_sizing, 0, 1},
};
// Byte settings have no range: only the low 8 bits are kept, so 300 is stored as 44 and -1 as 255.
constexpr std::array kByteLines = {
    ByteLine{19, &OutputSettings::scan_speed},   ByteLine{25, &OutputSettings::output_delay},
    ByteLine{27, &OutputSettings::pipe_number},  ByteLine{37, &OutputSettings::red_depth},
    ByteLine{39, &OutputSettings::green_depth},  ByteLine{41, &OutputSettings::blue_depth},
    ByteLine{43, &OutputSettings::brightness},
};

}  // namespace

void OutputSettings::SetAllColourModes(int32_t mode) {
  segment_colour_mode.store(mode, kRelaxed);
  show_colour_mode.store(mode, kRelaxed);
  quick_play_colour_mode.store(mode, kRelaxed);
  quick_play2_colour_mode.store(mode, kRelaxed);
}

std::string OutputSettings::media_player_path() const {
  // Returns a copy under the mutex, so the main thread and player threads never share the string
  // itself.
  std::lock_guard lock(path_mutex_);
  return media_player_path_;
}

void OutputSettings::set_media_player_path(std::string path) {
  std::lock_guard lock(path_mutex_);
  media_player_path_ = std::move(path);
}

Status ReadOutputSettings(const std::vector<std::string>& lines, OutputSettings& settings) {
  const auto valueAt = [&](std::size_t line) -> std::optional<int32_t> {
    if (line >= lines.size()) return std::nullopt;
    return ParseInt32(lines[line]);
  };
  Status status;
  // Only the first bad line is reported; the loops below still load every setting.
  for (std::size_t line = kFirstOutputSettingsLine; line <= kLastOutputSettingsLine; line += 2) {
    if (line == kMediaPlayerPathLine || valueAt(line)) continue;
    status = Status::Failed(line >= lines.size() ? std::string("the file ends before this line")
                                                 : NotAnIntegerMessage(lines[line]),
                            line);
    break;
  }
  // A missing or unreadable value takes its control's initial value, never 0: a pipe, a depth
  // or a brightness of 0 would leave the laser dark.
  const OutputSettings initial;
  for (const IntLine& s : kIntLines) {
    // The fallback is clamped too; a read horizontal offset of 300 is stored as 254.
    const int32_t value = valueAt(s.line).value_or((initial.*s.field).load(kRelaxed));
    (settings.*s.field).store(std::clamp(value, s.min, s.max), kRelaxed);
  }
  for (const ByteLine& s : kByteLines) {
    const int32_t value = valueAt(s.line).value_or((initial.*s.field).load(kRelaxed));
    (settings.*s.field).store(static_cast<uint8_t>(value & 0xFF), kRelaxed);
  }
  // A list that ends before this line leaves the path empty.
  settings.set_media_player_path(
      kMediaPlayerPathLine < lines.size() ? lines[kMediaPlayerPathLine] : std::string());
  return status;
}

void WriteOutputSettings(const OutputSettings& settings, std::vector<std::string>& lines) {
  // Growing to 50 lines keeps every table index and the path line in range; a longer list keeps
  // its extra lines.
  if (lines.size() < kConfigLineCount) lines.resize(kConfigLineCount);
  for (const IntLine& s : kIntLines) {
    lines[s.line] = std::to_string((settings.*s.field).load(kRelaxed));
  }
  for (const ByteLine& s : kByteLines) {
    lines[s.line] = std::to_string(int((settings.*s.field).load(kRelaxed)));
  }
  lines[kMediaPlayerPathLine] = settings.media_player_path();
}

}  // namespace daved
