#pragma once
// Music for tests: a player that records every play and stop and plays nothing, and a media
// player program that records how it was started.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/music_player.h"

namespace daved::testing {

class FakeMusicPlayer final : public MusicPlayer {
 public:
  bool can_play = true;
  std::vector<std::filesystem::path> played;  // the file of every play, in order
  int stops = 0;                              // Stop calls that ended music playing
  std::chrono::milliseconds position_now{};

  Status Play(const std::filesystem::path& file, std::chrono::milliseconds from) override {
    Stop();
    if (!can_play) return Status::Failed(kMusicPlayerMissing);
    played.push_back(file);
    playing_ = true;
    position_now = from;
    return {};
  }
  void Stop() override {
    if (playing_) ++stops;
    playing_ = false;
  }
  bool playing() const override { return playing_; }
  std::chrono::milliseconds position() const override {
    return playing_ ? position_now : std::chrono::milliseconds{};
  }
  bool CanPlay() const override { return can_play; }

 private:
  bool playing_ = false;
};

// Writes an executable script `folder`/lettore standing in for a media player: it writes its
// process id, how many arguments it got, the first one and its working folder into
// lettore.args, then plays until it is ended. With `stubborn` it ignores the request to end.
inline std::filesystem::path WriteMusicPlayerScript(const std::filesystem::path& folder,
                                                    bool stubborn = false) {
  const std::filesystem::path script = folder / "lettore";
  std::ofstream(script, std::ios::binary)
      << "#!/bin/sh\n"
      << (stubborn ? "trap '' TERM\n" : "")
      << "printf '%s\\n%s\\n%s\\n%s\\n' \"$$\" \"$#\" \"$1\" \"$PWD\" > \"$0.args.part\"\n"
      << "mv \"$0.args.part\" \"$0.args\"\n"
      << "while :; do sleep 0.05; done\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

}  // namespace daved::testing
