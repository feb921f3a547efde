// The program's one music player: the output settings' media player path chooses the program,
// and every Stop, every play start, the launcher's close and the program's end stop the music.

#include <gtest/gtest.h>

#include <QToolButton>
#include <csignal>

#include "app/ui/launcher_window.h"
#include "app/ui/startup.h"
#include "fake_music_player.h"
#include "test_support.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;
using testing::TempFolder;

struct Music : ::testing::Test {
  Music() {
    StartupOptions options;
    options.programFolder = home.path();
    options.simulation = SimulationOptions{.paced = false};
    program = CreateWindows(options, dialogs);
    program->output().settings.set_media_player_path(testing::WriteMusicPlayerScript(home.path()));
    std::ofstream(home / "brano.mp3") << "ID3";
  }
  void Play() { ASSERT_TRUE(program->music().Play(home / "brano.mp3").ok()); }

  TempFolder home;
  testing::ScriptedDialogs dialogs;
  std::unique_ptr<Program> program;
};

TEST_F(Music, EveryStopButtonAndClosingTheLauncherEndIt) {
  const std::pair<const char*, const char*> stops[] = {
      {"TForm13", "ToolButton8"}, {"TForm21", "ToolButton3"}, {"TForm1", "ToolButton8"},
      {"TForm4", "ToolButton8"},  {"TForm5", "ToolButton8"},
      {"TForm1", "ToolButton1"},  // a new play too
  };
  for (const auto& [window, button] : stops) {
    Play();
    EXPECT_TRUE(program->music().playing());
    QTest::mouseClick(Control<QToolButton>(program->window(window), button), Qt::LeftButton);
    EXPECT_FALSE(program->music().playing()) << window;
  }
  Play();
  program->launcher().close();
  EXPECT_FALSE(program->music().playing());
}

TEST_F(Music, TheProgramsEndEndsThePlayerProgram) {
  Play();
  const std::filesystem::path args = home / "lettore.args";
  ASSERT_TRUE(testing::WaitUntil([&] { return std::filesystem::exists(args); }));
  const pid_t pid = std::stoi(testing::FileBytes(args));
  program.reset();
  EXPECT_NE(::kill(pid, 0), 0) << "the player program still runs";
}

}  // namespace
}  // namespace daved
