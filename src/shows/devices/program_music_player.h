#pragma once
// Music played by a program of the user's choice (the output settings' media player path): the
// program is started with the music file as its one argument and ended on Stop.

#include <QElapsedTimer>
#include <filesystem>
#include <memory>

#include "output/music_player.h"

class QProcess;

namespace daved {

// True when `path` names an existing file this user may run.
bool NamesExecutable(const std::filesystem::path& path);

class ProgramMusicPlayer final : public MusicPlayer {
 public:
  explicit ProgramMusicPlayer(std::filesystem::path program);
  ~ProgramMusicPlayer() override;

  // Runs the program in its own folder with `file` as one argument, spaces and all. The program
  // cannot be told where to start: the position counts from `from` as it plays on.
  Status Play(const std::filesystem::path& file, std::chrono::milliseconds from = {}) override;
  // Asks the program to end, and kills it when it does not end at once.
  void Stop() override;
  bool playing() const override;
  std::chrono::milliseconds position() const override;
  bool CanPlay() const override { return NamesExecutable(program_); }

  const std::filesystem::path& program() const { return program_; }

 private:
  std::filesystem::path program_;
  std::unique_ptr<QProcess> process_;
  QElapsedTimer clock_;
  std::chrono::milliseconds from_{};
};

}  // namespace daved
