/*
 * Chooses at every Play between the program player and the embedded one, from the output settings'
 * media player path. The choice is kept in usingProgram_, so playing and position ask the player
 * that was started. Stop stops both players, whichever of them exist.
 */
#include "shows/devices/system_music_player.h"

#include "shows/devices/embedded_music_player.h"
#include "shows/devices/program_music_player.h"

namespace daved {

SystemMusicPlayer::SystemMusicPlayer(const OutputSettings& settings) : settings_(settings) {}

SystemMusicPlayer::~SystemMusicPlayer() { Stop(); }

EmbeddedMusicPlayer& SystemMusicPlayer::Embedded() const {
  if (!embedded_) embedded_ = std::make_unique<EmbeddedMusicPlayer>();
  return *embedded_;
}

MusicPlayer* SystemMusicPlayer::Current() const {
  if (usingProgram_) return program_.get();
  return embedded_.get();
}

Status SystemMusicPlayer::Play(const std::filesystem::path& file,
                               std::chrono::milliseconds from) {
  Stop();
  const std::filesystem::path program = settings_.media_player_path();
  // The flag is set before the program's Play. If the program then fails to start, it is still the
  // current player and simply reports that it is not playing.
  usingProgram_ = NamesExecutable(program);
  if (usingProgram_) {
    program_ = std::make_unique<ProgramMusicPlayer>(program);
    return program_->Play(file, from);
  }
  return Embedded().Play(file, from);
}

void SystemMusicPlayer::Stop() {
  if (program_) program_->Stop();
  if (embedded_) embedded_->Stop();
}

bool SystemMusicPlayer::playing() const {
  const MusicPlayer* current = Current();
  return current != nullptr && current->playing();
}

std::chrono::milliseconds SystemMusicPlayer::position() const {
  const MusicPlayer* current = Current();
  return current != nullptr ? current->position() : std::chrono::milliseconds{};
}

bool SystemMusicPlayer::CanPlay() const {
  // The path is checked first. Because of the short circuit, the embedded player is only created
  // here when no program path qualifies.
  return NamesExecutable(settings_.media_player_path()) || Embedded().CanPlay();
}

}  // namespace daved
