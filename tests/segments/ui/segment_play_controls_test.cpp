// The segment editor's play side with a stub segment, headless: plays 1 and 2 through the
// output settings window, the status texts, the timers and the music.

#include "segments/ui/segment_play_controls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "fake_music_player.h"
#include "formats/drawing_file.h"
#include "output/devices/simulated_controller_bus.h"
#include "output/ui/output_settings_window.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;

// A red line in a lit square, as a drawing text line.
constexpr char kSquare[] = "10,10,0,2,0,1|200,10,0,2,0,0|200,200,0,2,0,0|10,200,0,2,0,128|";

class SegmentPlay : public ::testing::Test {
 protected:
  SegmentPlay() {
    // Ending a play owner stops the fake music, which is what the music tests count.
    owners.RegisterEndMusic([this] { music.Stop(); });  // as the program does
    // One row, for drawing 0, with a time of 100000, so the segment is still playing while a test
    // looks at it.
    segment.rows = {{"0", "100000", "null", "257"}};
    segment.drawings = {kSquare};
  }
  // The player thread is stopped and joined before the members it reads are destroyed.
  ~SegmentPlay() override { output.players().StopAndWait(); }

  // The callbacks read the fixture's fields at play time. Changing current or musicFile between
  // plays therefore changes what the next play uses.
  SegmentPlaySource Source() {
    return {.segment = [this] { return segment; },
            .selectedEffect = [] { return -1; },
            .currentDrawing =
                [this] {
                  Drawing drawing;
                  TextToDrawing(current, drawing);
                  return drawing;
                },
            .musicFile = [this] { return musicFile; },
            .segmentName = [] { return std::string("Prova"); },
            .showStatus = [this](const QString& text) { status.push_back(text); },
            .showOutputSettings = [this] { ++outputSettingsShown; }};
  }
  QTimer* Timer(const char* name) { return Control<QTimer>(&controls, name); }
  void ClickTForm13(const char* button) {
    QTest::mouseClick(Control<QToolButton>(&outputSettings, button), Qt::LeftButton);
  }
  // The next frame the player posts (a blank one, and a failure, when none comes).
  std::shared_ptr<const PreviewFrame> NextFrame() {
    std::shared_ptr<const PreviewFrame> frame;
    const bool posted =
        testing::WaitUntil([&] { return (frame = reader.TakeNew(output.preview)) != nullptr; });
    EXPECT_TRUE(posted) << "no frame posted";
    return posted ? frame : std::make_shared<const PreviewFrame>();
  }

  SharedOutput output{std::make_unique<SimulatedControllerBus>(SimulationOptions{.paced = false})};
  testing::ScriptedDialogs dialogs;
  PlayOwners owners;
  std::vector<std::string> config;
  testing::FakeMusicPlayer music;
  // Built from the members declared above it. TForm13 and the controls come after, and the
  // controls come last because Source captures this.
  WindowServices services{output, dialogs, "/tmp", config, owners, music};
  TForm13 outputSettings{services};
  SegmentContent segment;
  std::string current = kSquare;
  std::filesystem::path musicFile;
  std::vector<QString> status;
  int outputSettingsShown = 0;
  PreviewReader reader;
  SegmentPlayControls controls{services, Source()};
};

TEST_F(SegmentPlay, TheOutputSettingsPlayRepeatsOwnersOneAndTwo) {
  // The play owner decides which play ToolButton1 repeats. Here it is the segment, which also
  // reports through showStatus and showOutputSettings.
  output.settings.play_owner = kPlayOwnerSegmentPlay;
  ClickTForm13("ToolButton1");
  EXPECT_EQ(status, std::vector<QString>{"Creazione Segmento..."});
  EXPECT_EQ(outputSettingsShown, 1);
  std::shared_ptr<const PreviewFrame> frame = NextFrame();
  EXPECT_EQ(frame->row, 0);
  EXPECT_TRUE(frame->labels);
  EXPECT_EQ(frame->file_name, "Prova");
  // The four points of kSquare.
  EXPECT_EQ(frame->point_count, 4u);

  output.settings.play_owner = kPlayOwnerSegmentDrawing;
  ClickTForm13("ToolButton1");
  EXPECT_EQ(status.back(), "Creazione Disegno");
  EXPECT_EQ(output.settings.play_owner, kPlayOwnerSegmentDrawing);
  // Frames of the segment may still be on the board: wait for the drawing's.
  ASSERT_TRUE(testing::WaitUntil([&] { return (frame = NextFrame())->row == -1; }));
  EXPECT_FALSE(frame->labels) << "the drawing's play leaves Label46 and Label50 alone";
  // Stop through the output settings ends the play and tells the segment editor.
  ClickTForm13("ToolButton8");
  ASSERT_TRUE(testing::WaitUntil(
      [&] { return status.back() == QString("Fine riproduzione disegno....."); }));
  EXPECT_FALSE(controls.playing());
}

TEST_F(SegmentPlay, PreviewShowsTheSegmentNameAndPointsInTheOutputSettings) {
  outputSettings.show();
  controls.PlaySegment();
  ASSERT_TRUE(testing::WaitUntil(
      [&] { return Control<QLabel>(&outputSettings, "Label50")->text() == QString("Prova"); }));
  EXPECT_EQ(Control<QLabel>(&outputSettings, "Label46")->text(), "4");
  // A drawing starts, and is then replaced by a play of an empty slot. That play sends nothing and
  // ends, so the labels keep the segment's name.
  controls.PlayDrawing();
  current = "";  // an empty slot: nothing plays, the labels keep the segment's
  controls.PlayDrawing();
  ASSERT_TRUE(testing::WaitUntil([&] { return !controls.playing(); }));
  EXPECT_EQ(Control<QLabel>(&outputSettings, "Label50")->text(), "Prova");
}

TEST_F(SegmentPlay, TimersRunAsTheirPlayAsksAndEndWithIt) {
  controls.PlaySegment();
  // Both timers start slow and precise, then shorten to 5 and 1 once the play runs.
  EXPECT_EQ(Timer("Timer1")->interval(), 100);
  EXPECT_EQ(Timer("Timer2")->interval(), 50);
  EXPECT_EQ(Timer("Timer1")->timerType(), Qt::PreciseTimer);
  EXPECT_EQ(Timer("Timer2")->timerType(), Qt::PreciseTimer);
  ASSERT_TRUE(testing::WaitUntil([&] { return Timer("Timer1")->interval() == 5; }));
  ASSERT_TRUE(testing::WaitUntil([&] { return Timer("Timer2")->interval() == 1; }));

  controls.PlayDrawing();
  // A drawing play sets both timers to 300.
  EXPECT_EQ(Timer("Timer1")->interval(), 300);
  EXPECT_EQ(Timer("Timer2")->interval(), 300);
  controls.Stop();
  ASSERT_TRUE(testing::WaitUntil(
      [&] { return !Timer("Timer1")->isActive() && !Timer("Timer2")->isActive(); }));
  // Once stopped, the controls leave no tick raised.
  EXPECT_FALSE(output.flags.frame_tick);
}

TEST_F(SegmentPlay, TimersStopWhenAnotherWindowsPlayReplacesTheirs) {
  controls.PlaySegment();
  ASSERT_TRUE(testing::WaitUntil([&] { return Timer("Timer1")->interval() == 5; }));
  // Another window starts its own player, with nobody taking its frames.
  output.players().Play(kDrawingPlayer, std::make_unique<FrameListLoop>(
                                            output.context(), FrameList{{Object{{1, 2, 0, 3}}}}));
  ASSERT_TRUE(testing::WaitUntil(
      [&] { return !Timer("Timer1")->isActive() && !Timer("Timer2")->isActive(); }));
  EXPECT_EQ(status.back(), "Fine riproduzione segmento.....");
  // The flags are reset, and after a wait they are unchanged. The controls no longer tick or take
  // frames for the other player, which is still running.
  output.flags.frame_tick = false;
  output.flags.preview_refresh = true;
  QTest::qWait(30);
  EXPECT_FALSE(output.flags.frame_tick) << "no tick for another player";
  EXPECT_TRUE(output.flags.preview_refresh) << "no frame taken from another player";
  EXPECT_TRUE(output.flags.player_running);
}

TEST_F(SegmentPlay, ASegmentThatEndsByItselfLeavesTheMusicPlaying) {
  // Two rows with a time of 0 play one tick each, so the segment ends on its own shortly after it
  // starts.
  segment.rows = {{"0", "0", "null", "257"}, {"", "0", "null", "257"}};  // one tick each
  musicFile = "/tmp/la mia musica.mp3";
  controls.PlaySegment();
  EXPECT_EQ(music.played, std::vector<std::filesystem::path>{musicFile});
  ASSERT_TRUE(testing::WaitUntil(
      [&] { return status.back() == QString("Fine riproduzione segmento....."); }));
  EXPECT_EQ(status,
            (std::vector<QString>{"Creazione Segmento...", "Fine riproduzione segmento....."}));
  EXPECT_TRUE(music.playing());
  EXPECT_EQ(music.stops, 0);
}

TEST_F(SegmentPlay, EveryStopAndEveryPlayStartEndTheMusic) {
  // Music starts at each of the four PlaySegment calls. It stops at each Stop, at each new start,
  // and at each drawing play, which is four stops in all.
  musicFile = "/tmp/brano.mp3";
  controls.PlaySegment();
  controls.Stop();  // the segment editor's Stop
  EXPECT_EQ(music.stops, 1);
  controls.PlaySegment();
  ClickTForm13("ToolButton8");  // the output settings' Stop
  EXPECT_EQ(music.stops, 2);
  controls.PlaySegment();
  controls.PlaySegment();  // a new start ends the old music before the new begins
  EXPECT_EQ(music.stops, 3);
  controls.PlayDrawing();  // the drawing's play has no music
  EXPECT_EQ(music.stops, 4);
  EXPECT_FALSE(music.playing());
  EXPECT_EQ(music.played.size(), 4u);
}

TEST_F(SegmentPlay, WithoutAPlayerTheSegmentPlaysOnSilentlyAndSaysSo) {
  // The fake cannot play. CheckMusicPlayer reports it, and so does every segment start that has a
  // music file.
  music.can_play = false;
  controls.CheckMusicPlayer();
  EXPECT_EQ(status, std::vector<QString>{"Lettore multimediale non trovato"});
  status.clear();
  musicFile = "/tmp/brano.mp3";
  controls.PlaySegment();
  EXPECT_EQ(status,
            (std::vector<QString>{"Creazione Segmento...", "Lettore multimediale non trovato"}));
  EXPECT_EQ(NextFrame()->row, 0) << "the segment plays all the same";
  EXPECT_TRUE(controls.playing());
}

TEST_F(SegmentPlay, ToggleSlotsSetTheSharedFlagsFromTheClickedControl) {
  // Each pair links a slot to the shared flag it sets. Both states are checked, so a slot that
  // only ever sets true would fail.
  const std::pair<void (SegmentPlayControls::*)(bool), std::atomic<bool> OutputFlags::*> toggles[] =
      {{&SegmentPlayControls::SetLoop, &OutputFlags::loop},
       {&SegmentPlayControls::SetPause, &OutputFlags::pause},
       {&SegmentPlayControls::SetInvertX, &OutputFlags::invert_x},
       {&SegmentPlayControls::SetInvertY, &OutputFlags::invert_y}};
  for (const auto& [slot, flag] : toggles) {
    (controls.*slot)(true);
    EXPECT_TRUE(output.flags.*flag);
    (controls.*slot)(false);
    EXPECT_FALSE(output.flags.*flag);
  }
}

TEST_F(SegmentPlay, ClosingWhilePlayingEndsThePlayAndGivesBackTheOwners) {
  {
    // These controls are destroyed while still playing. Their destruction must stop the player and
    // release the drawing owner, so Repeat then finds nothing to repeat.
    SegmentPlayControls other{services, Source()};
    other.PlayDrawing();
    EXPECT_TRUE(other.playing());
  }
  EXPECT_FALSE(output.flags.player_running);
  EXPECT_FALSE(owners.Repeat(kPlayOwnerSegmentDrawing, {}, output.flags));
}

}  // namespace
}  // namespace daved
