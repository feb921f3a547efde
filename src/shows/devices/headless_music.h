#pragma once
// The music of `daved play FILE.seq`: the program's player (line 35's program, or the embedded
// one), with Qt's events served between the show's passes, since a command runs no event loop.

#include "output/music_player.h"
#include "output/output_settings.h"

namespace daved {

// Makes the Qt application object the embedded player needs when none exists yet.
HeadlessMusic MakeHeadlessMusic(const OutputSettings& settings);

}  // namespace daved
