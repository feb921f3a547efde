/*
 * Turns controller packets into laser DAC points. The speed byte gives a point rate capped by the
 * DAC's maximum, and the colour scale gives each channel's lit level. KindOfPacket sorts a pipe
 * write by size and content, and each four-byte record of a data packet becomes one point.
 */
#include "output/dac_points.h"

#include <algorithm>

namespace daved {

int DacPointRate(uint8_t speed, int max_rate) {
  // Speed 10 asks for (250 - 10) × 240 = 57,600; speeds of 249 and above all ask for 240.
  const int asked = std::max(250 - int(speed), 1) * 240;
  return std::min(asked, std::max(max_rate, 1));
}

DacLevels LevelsOfScale(const ColourScale& scale) {
  const auto level = [&](uint8_t depth) {
    // Depth 50 at brightness 100 gives 65535 × 5000 / 10000 = 32767.
    const int64_t l = int64_t(0xFFFF) * depth * scale.brightness / 10000;
    return uint16_t(std::min<int64_t>(l, 0xFFFF));
  };
  return {level(scale.red_depth), level(scale.green_depth), level(scale.blue_depth)};
}

DacPoint RecordToDacPoint(const OutputRecord& record, const DacLevels& levels) {
  // The players send 255 - x and 255 - y (see BeamSegments): x grows to the left on the
  // controller's bytes, and y upwards.
  const auto axis = [](int from_centre) {
    return int16_t(std::clamp(from_centre * 256, -32768, 32767));
  };
  // Byte 128 maps to 0; x byte 0 gives 128 × 256 = 32768, clamped to 32767; byte 255 gives -32512.
  DacPoint p{axis(128 - int(record[2])), axis(int(record[3]) - 128)};
  const bool blank = (record[1] & 1) != 0;
  const uint8_t flags = record[0];
  if (blank || flags == 0) return p;
  if (flags & 8) p.r = levels.r;
  if (flags & 4) p.g = levels.g;
  if (flags & 2) p.b = levels.b;
  return p;
}

PacketKind KindOfPacket(std::span<const uint8_t> bytes) {
  if (bytes.size() == sizeof(SettingsPacket)) return PacketKind::Settings;
  if (bytes.size() == sizeof(ColourSettingsPacket)) return PacketKind::ColourSettings;
  // Settings sizes are tested first, so a packet of either size is never taken as data.
  if (bytes.size() % kRecordSize != 0 || bytes.empty()) return PacketKind::Unknown;
  if (bytes.size() == 2 * kRecordSize) {
    const auto is_park = [&](std::size_t at) {
      return std::equal(kParkRecord.begin(), kParkRecord.end(), bytes.begin() + long(at));
    };
    if (is_park(0) && is_park(kRecordSize)) return PacketKind::Park;
  }
  return PacketKind::Data;
}

void AppendDacPoints(std::span<const uint8_t> data_packet, const DacLevels& levels,
                     std::vector<DacPoint>& points) {
  // Trailing bytes short of a whole record are ignored.
  for (std::size_t at = 0; at + kRecordSize <= data_packet.size(); at += kRecordSize) {
    points.push_back(RecordToDacPoint(
        {data_packet[at], data_packet[at + 1], data_packet[at + 2], data_packet[at + 3]}, levels));
  }
}

}  // namespace daved
