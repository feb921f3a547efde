/*
 * Plays a music file through Qt Multimedia's media player into an audio output, both owned for the
 * object's whole life. Play stops whatever plays first, checks the start with CheckMusicStart,
 * keeps the wanted start offset, loads the file and starts playing. The media status handler
 * applies that offset once the file has loaded. Stop clears the offset and the source. playing and
 * position report only the playing state.
 */
#include "shows/devices/embedded_music_player.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>

namespace daved {

EmbeddedMusicPlayer::EmbeddedMusicPlayer()
    : audio_(std::make_unique<QAudioOutput>()), player_(std::make_unique<QMediaPlayer>()) {
  player_->setAudioOutput(audio_.get());
  // A position asked for before the file is loaded would be lost: it is applied once it is.
  QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, player_.get(),
                   [this](QMediaPlayer::MediaStatus status) {
                     const bool loaded = status == QMediaPlayer::LoadedMedia ||
                                         status == QMediaPlayer::BufferedMedia;
                     // An offset of zero means no seek. The offset is cleared after it is applied,
                     // so a later loaded or buffered status does not jump the music back to it.
                     if (loaded && startAt_.count() > 0) {
                       player_->setPosition(startAt_.count());
                       startAt_ = {};
                     }
                   });
}

EmbeddedMusicPlayer::~EmbeddedMusicPlayer() { Stop(); }

Status EmbeddedMusicPlayer::Play(const std::filesystem::path& file,
                                 std::chrono::milliseconds from) {
  // Stopping first clears the last file's pending offset and source before the new start is
  // checked.
  Stop();
  if (Status can = CheckMusicStart(*this, file); !can.ok()) return can;
  startAt_ = from;
  player_->setSource(QUrl::fromLocalFile(QFile::decodeName(file.c_str())));
  player_->play();
  return {};
}

void EmbeddedMusicPlayer::Stop() {
  startAt_ = {};
  if (player_->playbackState() != QMediaPlayer::StoppedState) player_->stop();
  // Releases the file, so a stopped player holds nothing open.
  player_->setSource(QUrl());
}

bool EmbeddedMusicPlayer::playing() const {
  return player_->playbackState() == QMediaPlayer::PlayingState;
}

std::chrono::milliseconds EmbeddedMusicPlayer::position() const {
  // A paused or stopped player reports 0, not the place where it stopped.
  return playing() ? std::chrono::milliseconds(player_->position()) : std::chrono::milliseconds{};
}

bool EmbeddedMusicPlayer::CanPlay() const { return player_->isAvailable(); }

}  // namespace daved
