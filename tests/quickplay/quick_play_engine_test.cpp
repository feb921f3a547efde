// The quick play engine on the shared output with a simulated controller: what plays, what a
// bad item says, Stop and the music, and a play/stop churn while the controls move.

#include "quickplay/quick_play_engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "formats/drawing_file.h"
#include "formats/ilda_file.h"
#include "output/devices/simulated_controller_bus.h"
#include "test_support.h"

namespace daved {
namespace {

using daved::testing::TempFolder;

// Fixture: writes a two-point drawing, a three-frame ILDA file and a segment holding only its
// header into its folder, and counts each call of the engine's music-stop callback.
struct QuickPlayEngineTest : ::testing::Test {
  QuickPlayEngineTest() {
    // Selects the bus's one simulated controller as the output target before anything plays.
    output.targets.SetCurrentController("ezusb-0");
    Drawing drawing = {{{200, 50, kLinePoint, 1, 0, 0}, {100, 60, kLinePoint, 2, 0, 0}}};
    EXPECT_TRUE(SaveDrawing(folder / "star.ddr", drawing, 1).ok());
    TILDAimage image;
    image.frames.resize(3);
    for (TILDAframe& frame : image.frames) frame.points = {{10, 20, 0, 1, 0, 0}, {-5, 3, 0, 2, 0, 0}};
    EXPECT_TRUE(SaveIlda(folder / "anim.ild", image).ok());
    // With no rows after the header, this segment is the empty one that PlaySegment refuses.
    std::ofstream(folder / "seg.sec") << "[SectionContent]\r\n";
  }
  // Waits for any player thread still running before the engine and the output are destroyed.
  ~QuickPlayEngineTest() override { output.players().StopAndWait(); }

  TempFolder folder;
  SharedOutput output{std::make_unique<SimulatedControllerBus>(
      SimulationOptions{.controllers = 1, .paced = false})};
  int music_stops = 0;
  // Members initialise in declaration order, so the output and the counter exist before the engine
  // that uses them.
  QuickPlayEngine engine{output, [this] { ++music_stops; }};
};

TEST_F(QuickPlayEngineTest, PlaysADrawingAndStopEndsItAndTheMusic) {
  const QuickPlayStart start = engine.PlayDrawing(folder / "star.ddr");
  EXPECT_TRUE(start.playing);
  EXPECT_EQ(start.message, "Inizio disegno");
  EXPECT_EQ(start.name, "star.ddr");
  EXPECT_EQ(engine.play_mode(), kQuickPlayModeDrawing);
  EXPECT_EQ(output.settings.play_owner, kPlayOwnerQuickPlay);
  EXPECT_TRUE(engine.OwnPlayRunning());
  EXPECT_EQ(engine.drawing_play_list().size(), 1u);
  engine.Stop();
  // Stop may return before the player thread ends; waiting keeps the check below from racing it.
  output.players().StopAndWait();
  EXPECT_FALSE(engine.OwnPlayRunning());
  EXPECT_EQ(music_stops, 2);  // the start ended the music too
}

TEST_F(QuickPlayEngineTest, AnItemThatCannotPlayStopsWhatPlaysAndSaysWhy) {
  ASSERT_TRUE(engine.PlayDrawing(folder / "star.ddr").playing);
  // A failed start still ends the play already running, which is why nothing of the engine's runs
  // after the wait.
  const QuickPlayStart missing = engine.PlayDrawing(folder / "gone.ddr");
  EXPECT_FALSE(missing.playing);
  EXPECT_EQ(missing.message, "File non trovato: gone.ddr");
  output.players().StopAndWait();
  EXPECT_FALSE(engine.OwnPlayRunning());
  EXPECT_FALSE(engine.PlayDrawing({}).playing);  // an empty slot
  const QuickPlayStart empty_segment = engine.PlaySegment(folder / "seg.sec");
  EXPECT_FALSE(empty_segment.playing);
  EXPECT_EQ(empty_segment.message, "seg.sec: segmento vuoto");
  // A zero-byte file gives the ILDA loader no frames to play.
  std::ofstream(folder / "empty.ild");
  EXPECT_FALSE(engine.PlayIlda(folder / "empty.ild").playing);
}

TEST_F(QuickPlayEngineTest, AnotherPlayersPlayEndsTheEnginesOwn) {
  ASSERT_TRUE(engine.PlayIlda(folder / "anim.ild").playing);
  EXPECT_EQ(engine.ilda_play_list().size(), 3u);
  EXPECT_TRUE(engine.OwnPlayRunning());
  // Another player taking the shared output ends the engine's play at once, with no wait needed.
  output.players().Play(kDrawingPlayer, nullptr);
  EXPECT_FALSE(engine.OwnPlayRunning());
}

// A second thread moves every control while the engine cycles drawing, ILDA and segment plays,
// stopping on every fourth; the test only requires that the engine's play ends.
TEST_F(QuickPlayEngineTest, PlayStopChurnWhileTheControlsMove) {
  const Drawing line = {{{100, 100, kVertex, 1, 0, 0}, {120, 100, kVertex, 1, 0, 0}}};
  // One row pointing at drawing 0, then a drawing list holding that line.
  std::ofstream(folder / "rows.sec") << "[SectionContent]\r\n0|5|null|257|\r\n[DrawingList]\r\n"
                                        "DrawingName=0\r\n"
                                     << DrawingToText(line) << "\r\n";
  std::atomic<bool> done{false};
  std::thread mover([&] {
    // Stepping by 7 modulo 256 sweeps the controls through the whole byte range.
    for (int32_t v = 0; !done; v = (v + 7) % 256) {
      for (int c = 0; c < kLiveControlCount; ++c) engine.controls().Set(LiveControl(c), v);
      engine.controls().dot_mode = v % 2 == 0;
      output.settings.quick_play_colour_mode = kColourModeRnd3;
      // Raising the tick each round keeps the ILDA and segment loops advancing.
      output.flags.frame_tick = true;
    }
  });
  for (int i = 0; i < 30; ++i) {
    switch (i % 3) {
      case 0: engine.PlayDrawing(folder / "star.ddr"); break;
      case 1: engine.PlayIlda(folder / "anim.ild"); break;
      default: engine.PlaySegment(folder / "rows.sec"); break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (i % 4 == 0) engine.Stop();
    (void)engine.live().Latest();
  }
  // The mover loops until done is set, so join would block without it.
  done = true;
  mover.join();
  engine.Stop();
  output.players().StopAndWait();
  EXPECT_FALSE(engine.OwnPlayRunning());
}

}  // namespace
}  // namespace daved
