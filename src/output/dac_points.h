#pragma once
// What the controller packets mean to a laser DAC with analog colour and its own point rate:
// the settings packet sets the rate, a data packet's records become points, the park becomes a
// dark centre point. Pure functions on values, shared by every DAC bus.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "output/point_pipeline.h"

namespace daved {

// One point as the DACs take it: position in signed 16-bit (centre 0, x to the right, y up,
// as the laser simulator draws the picture) and 16-bit colour levels.
struct DacPoint {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t r = 0, g = 0, b = 0;
  friend bool operator==(const DacPoint&, const DacPoint&) = default;
};

// Many scanners are rated below the 60,000 points a second that speed byte 0 asks for.
inline constexpr int kDefaultDacMaxRate = 30000;

// The point rate a settings packet's speed byte asks for, (250 - speed) × 240 points a second,
// never above the DAC's maximum and never below one step.
int DacPointRate(uint8_t speed, int max_rate);

// The levels a lit channel gets under the output's depths and brightness (full level with
// the defaults): depth × brightness / 10000 of 0xFFFF, limited to it.
struct DacLevels {
  uint16_t r = 0xFFFF, g = 0xFFFF, b = 0xFFFF;
  friend bool operator==(const DacLevels&, const DacLevels&) = default;
};
DacLevels LevelsOfScale(const ColourScale& scale);

// One output record as a DAC point: the controller byte 128 is the centre; a blank record or
// one without a lit channel is dark; each lit channel gets its level.
DacPoint RecordToDacPoint(const OutputRecord& record, const DacLevels& levels);

// What a packet written to a controller pipe asks for.
enum class PacketKind { Settings, ColourSettings, Park, Data, Unknown };
PacketKind KindOfPacket(std::span<const uint8_t> bytes);

// The points of a data packet, appended to `points`.
void AppendDacPoints(std::span<const uint8_t> data_packet, const DacLevels& levels,
                     std::vector<DacPoint>& points);

// The dark centre point a DAC is left on.
inline constexpr DacPoint kDarkCentre{};

// Helios coordinates: unsigned 12-bit, centre 0x800.
inline uint16_t HeliosCoordinate(int16_t v) { return uint16_t((int32_t(v) + 32768) >> 4); }

// Runs `send` on consecutive pieces of at most `limit` points, in order; stops at the first
// piece it refuses (false).
template <typename Send>
bool SendInPieces(std::span<const DacPoint> points, std::size_t limit, Send&& send) {
  for (std::size_t at = 0; at < points.size(); at += limit) {
    if (!send(points.subspan(at, std::min(limit, points.size() - at)))) return false;
  }
  return true;
}

}  // namespace daved
