#pragma once
// `daved play FILE.seq`: a show's three tracks on the controllers, headless.

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "output/controller_bus.h"
#include "output/music_player.h"
#include "output/output_settings.h"

namespace daved {

struct ShowPlayRequest {
  std::filesystem::path file;
  std::filesystem::path folder;       // the program folder: Section, Frames, Daved.ini
  std::vector<int> tracks;            // the tracks' controller numbers; Daved.ini 45/47/49
  int32_t hold = 2;
  int32_t colour_mode = 257;
  bool loop = false;
  long tick_every = 0;  // a show tick before every Nth pass instead of the clock
  long passes = 0;      // stop after so many passes (0: at the show's end)
  double seconds = 0;   // or after so many seconds
};

// Plays the show on `bus` (already scanned: `found`), one pass per track in turn on this
// thread, until the show ends (with `loop`, until stopped), `stop` is set, or the passes or
// seconds run out. Every controller written to is parked at the end. With a `music` player the
// show's song plays from each start of the show, the ticks following it, and ends with it.
int PlayShowFile(const ShowPlayRequest& request, ControllerBus& bus,
                 const std::vector<std::string>& found, OutputSettings& settings,
                 OutputFlags& flags, const std::atomic<bool>& stop, CommandStreams io,
                 const HeadlessMusic& music = {});

}  // namespace daved
