#pragma once
// The music player built into the program: Qt Multimedia on its GStreamer backend, to the
// default audio output.

#include <memory>

#include "output/music_player.h"

class QAudioOutput;
class QMediaPlayer;

namespace daved {

class EmbeddedMusicPlayer final : public MusicPlayer {
 public:
  EmbeddedMusicPlayer();
  ~EmbeddedMusicPlayer() override;

  Status Play(const std::filesystem::path& file, std::chrono::milliseconds from = {}) override;
  void Stop() override;
  bool playing() const override;
  std::chrono::milliseconds position() const override;
  // False when Qt Multimedia has no backend here.
  bool CanPlay() const override;

 private:
  std::unique_ptr<QAudioOutput> audio_;
  std::unique_ptr<QMediaPlayer> player_;
  std::chrono::milliseconds startAt_{};  // where the file being loaded starts
};

}  // namespace daved
