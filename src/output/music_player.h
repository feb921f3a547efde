#pragma once
// The music that plays beside a segment or a show. The program has one player, used from the
// main thread only: windows start it when a play starts and end it on every Stop, on every new
// play and when the program closes; a show's clock reads its position. A segment that ends by
// itself leaves its music playing.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "formats/status.h"

namespace daved {

// What the user reads when no player can play music on this computer.
inline constexpr char kMusicPlayerMissing[] = "Lettore multimediale non trovato";
// What the user reads when the named music file is not there.
inline constexpr char kMusicFileMissing[] = "File musicale non trovato";

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;

  // Ends what plays, then plays `file` from `from`. An error when the file is missing or nothing
  // can play it: the music then stays silent, and the play it goes with goes on without it.
  virtual Status Play(const std::filesystem::path& file, std::chrono::milliseconds from = {}) = 0;
  // Ends the music at once; nothing happens when none plays.
  virtual void Stop() = 0;
  // False after Stop, after the end of the file and after the player program exited.
  virtual bool playing() const = 0;
  // How far the music has played, the clock a show follows; 0 when none plays.
  virtual std::chrono::milliseconds position() const = 0;
  // Whether anything here can play music: a player program, or an audio backend.
  virtual bool CanPlay() const = 0;
};

// Plays nothing: the music of windows made without a player (tools, tests).
class SilentMusicPlayer final : public MusicPlayer {
 public:
  Status Play(const std::filesystem::path&, std::chrono::milliseconds) override {
    return Status::Failed(kMusicPlayerMissing);
  }
  void Stop() override {}
  bool playing() const override { return false; }
  std::chrono::milliseconds position() const override { return {}; }
  bool CanPlay() const override { return false; }
};

// What every player checks before it plays: whether it can play at all, and whether `file`
// is there. Ok when it may start.
inline Status CheckMusicStart(const MusicPlayer& player, const std::filesystem::path& file) {
  if (!player.CanPlay()) return Status::Failed(kMusicPlayerMissing);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return Status::Failed(kMusicFileMissing);
  return {};
}

// One silent player for everything made without music.
inline MusicPlayer& NoMusicPlayer() {
  static SilentMusicPlayer silent;
  return silent;
}

struct OutputSettings;

// The music of a play without windows (`daved play FILE.seq`): the program's player, and what
// lets it handle its events, called between passes (the embedded player needs Qt's event loop,
// which a command does not run).
struct HeadlessMusic {
  std::shared_ptr<MusicPlayer> player;
  std::function<void()> serve;
};
// Made by builds that have a music player; a build without one plays shows silently.
using HeadlessMusicMaker = std::function<HeadlessMusic(const OutputSettings&)>;

}  // namespace daved
