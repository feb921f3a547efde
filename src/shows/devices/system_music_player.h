#pragma once
// The program's music player: the program named by the output settings' media player path
// when that names an existing executable, the embedded player otherwise. The choice is made
// again at every play, so a path typed meanwhile counts from the next play on.

#include <memory>

#include "output/music_player.h"
#include "output/output_settings.h"

namespace daved {

class EmbeddedMusicPlayer;
class ProgramMusicPlayer;

class SystemMusicPlayer final : public MusicPlayer {
 public:
  explicit SystemMusicPlayer(const OutputSettings& settings);
  ~SystemMusicPlayer() override;

  Status Play(const std::filesystem::path& file, std::chrono::milliseconds from = {}) override;
  void Stop() override;
  bool playing() const override;
  std::chrono::milliseconds position() const override;
  bool CanPlay() const override;

 private:
  // The embedded player, made when first needed: starting its backend takes a moment.
  EmbeddedMusicPlayer& Embedded() const;
  MusicPlayer* Current() const;

  const OutputSettings& settings_;
  mutable std::unique_ptr<EmbeddedMusicPlayer> embedded_;
  std::unique_ptr<ProgramMusicPlayer> program_;
  bool usingProgram_ = false;
};

}  // namespace daved
