// The play window, headless: its tool buttons found by their designer names and clicked.

#include "output/ui/play_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <memory>

#include "output/devices/simulated_controller_bus.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;

// The fixture's members are built in declaration order, so output, dialogs, owners and config
// exist before services takes references to them, and services before the window; reordering them
// would hand the window unbuilt objects. SetUp shows the window so the mouse clicks reach visible
// buttons.
class PlayWindow : public ::testing::Test {
 protected:
  void SetUp() override { window.show(); }
  // Buttons are looked up by their object names, so renaming one in the form breaks these tests
  // rather than silently skipping it.
  QToolButton* Button(const char* name) { return Control<QToolButton>(&window, name); }
  void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

  SharedOutput output{std::make_unique<SimulatedControllerBus>(SimulationOptions{.paced = false})};
  testing::ScriptedDialogs dialogs;
  PlayOwners owners;
  std::vector<std::string> config;
  WindowServices services{output, dialogs, "/tmp", config, owners};
  TForm21 window{services};
};

// Checks the caption, that Image1 starts as a 256 x 256 picture that is black at its centre, and
// the exact UTF-8 tooltip of each of the seven tool buttons.
TEST_F(PlayWindow, CaptionPictureAndChineseHints) {
  EXPECT_EQ(window.windowTitle(), "Play");
  const QImage picture = Control<QLabel>(&window, "Image1")->pixmap().toImage();
  EXPECT_EQ(picture.size(), QSize(256, 256));
  EXPECT_EQ(picture.pixelColor(128, 128), QColor(Qt::black));
  const std::pair<const char*, const char*> hints[] = {
      {"ToolButton1", "播放"},     {"ToolButton2", "循环"},     {"ToolButton3", "停止"},
      {"ToolButton4", "水平反向"}, {"ToolButton5", "垂直反向"}, {"ToolButton6", "暂停"},
      {"ToolButton7", "播放设定"}};
  for (const auto& [name, hint] : hints)
    EXPECT_EQ(Button(name)->toolTip(), QString::fromUtf8(hint));
}

TEST_F(PlayWindow, PlayRepeatsTheLastPlayWithTheWindowsToggles) {
  std::vector<int> played;
  bool invert_x_at_play = false, pause_at_play = false;
  // Each owner from kPlayOwnerQuickPlay to kPlayOwnerQuickPlay2 records its number and the invert
  // X and pause flags as they stand at the moment its play runs.
  for (int owner = kPlayOwnerQuickPlay; owner <= kPlayOwnerQuickPlay2; ++owner) {
    owners.Register(PlayOwner(owner), [&, owner] {
      played.push_back(owner);
      invert_x_at_play = output.flags.invert_x;
      pause_at_play = output.flags.pause;
    });
  }
  // With no play owner set yet, ToolButton1 runs none of the registered plays.
  Click("ToolButton1");
  EXPECT_TRUE(played.empty()) << "nothing has played yet";

  Click("ToolButton4");  // "水平反向"
  Click("ToolButton6");  // "暂停"
  // The flags are cleared by hand, so only the window's own toggle state can have set them again
  // by the time the play runs.
  output.flags.invert_x = false;
  output.flags.pause = false;
  output.settings.play_owner = kPlayOwnerShow;  // the show played last
  Click("ToolButton1");
  EXPECT_EQ(played, std::vector<int>{kPlayOwnerShow});
  EXPECT_TRUE(invert_x_at_play) << "the window's toggles go into the flags before the play";
  EXPECT_TRUE(pause_at_play);

  output.settings.play_owner = kPlayOwnerQuickPlay2;  // this window follows every owner
  Click("ToolButton1");
  EXPECT_EQ(played, (std::vector<int>{kPlayOwnerShow, kPlayOwnerQuickPlay2}));
}

// The quick play, text and quick play II windows have their own Loop, Invert X, Invert Y and
// Pause buttons, set to this window's before their play is repeated; the other owners have none.
TEST_F(PlayWindow, OwnersWithTheirOwnTogglesTakeThisWindowsBeforeTheirPlay) {
  // Expected trace: Loop and Invert Y are clicked once and Invert X and Pause are left off, so
  // every toggle callback sees matching buttons. Owners 0, 4 and 5 have toggles, so each logs
  // "buttons" just before its "play"; owners 1 to 3 only play.
  std::vector<std::string> events;
  for (int owner = kPlayOwnerQuickPlay; owner <= kPlayOwnerQuickPlay2; ++owner) {
    owners.Register(PlayOwner(owner),
                    [&, owner] { events.push_back("play " + std::to_string(owner)); });
  }
  for (const PlayOwner owner : {kPlayOwnerQuickPlay, kPlayOwnerText, kPlayOwnerQuickPlay2}) {
    owners.RegisterToggles(owner, [&, owner](const PlayToggles& t) {
      const bool as_here = t.loop && t.invert_y && !t.invert_x && !t.pause;
      events.push_back("buttons " + std::to_string(owner) + (as_here ? "" : " differ"));
    });
  }
  Click("ToolButton2");  // "循环"
  Click("ToolButton5");  // "垂直反向"
  for (int owner = kPlayOwnerQuickPlay; owner <= kPlayOwnerQuickPlay2; ++owner) {
    output.settings.play_owner = owner;
    Click("ToolButton1");
  }
  EXPECT_EQ(events, (std::vector<std::string>{"buttons 0", "play 0", "play 1", "play 2", "play 3",
                                              "buttons 4", "play 4", "buttons 5", "play 5"}));
}

// Two Loop clicks pass true and then false to the quick play loop; one Stop click ends the music
// once.
TEST_F(PlayWindow, LoopAlsoSetsTheQuickPlayLoopAndStopEndsTheMusic) {
  std::vector<bool> quick_play_loop;
  int music_ended = 0;
  owners.RegisterQuickPlayLoop([&](bool on) { quick_play_loop.push_back(on); });
  owners.RegisterEndMusic([&] { ++music_ended; });
  output.settings.play_owner = kPlayOwnerShow;  // whoever owns the play
  Click("ToolButton2");
  Click("ToolButton2");
  EXPECT_EQ(quick_play_loop, (std::vector<bool>{true, false}));
  Click("ToolButton3");  // "停止"
  EXPECT_EQ(music_ended, 1);
}

// Each click flips the button's flag, so two clicks return it to false; SCOPED_TRACE names the
// button if a check fails.
TEST_F(PlayWindow, TogglesSetTheFlagsAndStopRequestsStop) {
  const std::pair<const char*, std::atomic<bool>*> toggles[] = {
      {"ToolButton2", &output.flags.loop},
      {"ToolButton4", &output.flags.invert_x},
      {"ToolButton5", &output.flags.invert_y},
      {"ToolButton6", &output.flags.pause}};
  for (const auto& [name, flag] : toggles) {
    SCOPED_TRACE(name);
    Click(name);
    EXPECT_TRUE(*flag);
    Click(name);
    EXPECT_FALSE(*flag);
  }
  Click("ToolButton3");  // "停止"
  EXPECT_TRUE(output.flags.stop_request);
}

TEST_F(PlayWindow, SettingsButtonAsksForTheOutputSettingsWindow) {
  // The spy counts emissions of the signal, and one click must emit it exactly once.
  QSignalSpy requested(&window, &TForm21::outputSettingsRequested);
  Click("ToolButton7");
  EXPECT_EQ(requested.count(), 1);
}

TEST_F(PlayWindow, ShowsThePointCountAndFileNameOfWhatIsPlaying) {
  const Point from{20, 40, 0, 1, 0, 1};
  const Point to{200, 40, 0, 1, 0, 0};
  // Posts a frame of two points with the count 2 and a file name; ShowLatestPreview copies these
  // into Label1 and Label3.
  output.preview.Post({{{from, to}}, 2, "barney.ild"});
  window.ShowLatestPreview();
  EXPECT_EQ(Control<QLabel>(&window, "Label1")->text(), "2");
  EXPECT_EQ(Control<QLabel>(&window, "Label3")->text(), "barney.ild");
}

}  // namespace
}  // namespace daved
