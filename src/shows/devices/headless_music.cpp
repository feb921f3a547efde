#include "shows/devices/headless_music.h"

#include <QCoreApplication>

#include "shows/devices/system_music_player.h"

namespace daved {

HeadlessMusic MakeHeadlessMusic(const OutputSettings& settings) {
  if (QCoreApplication::instance() == nullptr) {
    // Lives until the process ends: Qt's audio backend must not outlive its application.
    static int argc = 1;
    static char name[] = "daved";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* const application = new QCoreApplication(argc, argv);
    (void)application;
  }
  return {std::make_unique<SystemMusicPlayer>(settings), [] { QCoreApplication::processEvents(); }};
}

}  // namespace daved
