/*
 * Plays music by running an external program with the file as its only argument and its three
 * standard streams tied to the null device. Play stops any earlier process, starts the new one and
 * waits for it to come up. The program cannot seek, so the position is the asked start offset plus
 * the time since the start. Stop asks the program to end, allows kEndGraceMs, then kills it and
 * drops the process.
 */
#include "shows/devices/program_music_player.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace daved {
namespace {

// How long a program may take to end after it was asked to, before it is killed.
constexpr int kEndGraceMs = 1000;

QString PathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

bool NamesExecutable(const std::filesystem::path& path) {
  if (path.empty()) return false;
  const QFileInfo info(PathText(path));
  return info.isFile() && info.isExecutable();
}

ProgramMusicPlayer::ProgramMusicPlayer(std::filesystem::path program)
    : program_(std::move(program)) {}

ProgramMusicPlayer::~ProgramMusicPlayer() { Stop(); }

Status ProgramMusicPlayer::Play(const std::filesystem::path& file,
                                std::chrono::milliseconds from) {
  Stop();
  if (Status can = CheckMusicStart(*this, file); !can.ok()) return can;
  process_ = std::make_unique<QProcess>();
  process_->setProgram(PathText(program_));
  process_->setArguments({PathText(file)});
  process_->setWorkingDirectory(PathText(program_.parent_path()));
  process_->setStandardInputFile(QProcess::nullDevice());
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(QProcess::nullDevice());
  process_->start();
  // A process that fails to start is dropped at once, so playing reads false, and the error given
  // is the same as for a missing player.
  if (!process_->waitForStarted()) {
    process_.reset();
    return Status::Failed(kMusicPlayerMissing);
  }
  from_ = from;
  clock_.start();
  return {};
}

void ProgramMusicPlayer::Stop() {
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(kEndGraceMs)) {
      process_->kill();
      // The killed process is waited for again, so it has ended before the QProcess is destroyed.
      process_->waitForFinished();
    }
  }
  process_.reset();
}

bool ProgramMusicPlayer::playing() const {
  return process_ && process_->state() == QProcess::Running;
}

std::chrono::milliseconds ProgramMusicPlayer::position() const {
  if (!playing()) return {};
  // A start offset of 30000 ms with 2500 ms elapsed gives 32500 ms.
  return from_ + std::chrono::milliseconds(clock_.elapsed());
}

}  // namespace daved
