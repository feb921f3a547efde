#pragma once
// `daved play FILE.ilf`: a frame list by the quick play II player (type 10).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "formats/status.h"
#include "output/player_loop.h"

namespace daved {

struct FrameListPlay {
  std::unique_ptr<PlayerLoop> loop;
  std::size_t frames = 0;
};

// Reads `file` and makes its loop, each frame held `hold` ticks (0..50, 2 when not given) of
// the shared frame tick, which the command sets from its clock or every Nth pass; colours by
// the quick play II colour mode of `out`'s settings. A damaged file, or one without frames,
// plays nothing: the error names the line.
Status LoadFrameListPlay(const std::filesystem::path& file, const OutputContext& out,
                         std::optional<int32_t> hold, FrameListPlay& play);

}  // namespace daved
