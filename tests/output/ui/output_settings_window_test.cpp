// The output settings window, headless: its controls found by their designer names and driven
// with real clicks, keys and mouse drags.

#include "output/ui/output_settings_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "output/devices/simulated_controller_bus.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;

// One program's worth of shared state, with Daved.ini holding the controls' initial values.
struct Program {
  // Each Program owns its own unpaced simulated bus inside SharedOutput, so a Restart starts from
  // fresh settings, flags and controllers.
  std::unique_ptr<SharedOutput> output = std::make_unique<SharedOutput>(
      std::make_unique<SimulatedControllerBus>(SimulationOptions{.paced = false}));
  testing::ScriptedDialogs dialogs;
  PlayOwners owners;
  std::vector<std::string> config;
  // Built from the members above, which are declared first so they exist when it is initialized.
  WindowServices services{*output, dialogs, "/tmp", config, owners};

  // Filling config from a default OutputSettings gives the tests lines they can index (up to 43
  // below) that hold the initial values.
  Program() {
    const OutputSettings initial;
    WriteOutputSettings(initial, config);
  }
};

class OutputSettingsWindow : public ::testing::Test {
 protected:
  // The window reads config while it is built, so tests edit program->config before calling Open.
  // A second Open replaces the previous window.
  TForm13& Open() {
    window = std::make_unique<TForm13>(program->services);
    window->show();
    return *window;
  }
  template <typename T>
  T* Find(const char* name) {
    return Control<T>(window.get(), name);
  }
  QString Text(const char* label) { return Find<QLabel>(label)->text(); }
  OutputSettings& settings() { return program->output->settings; }
  OutputFlags& flags() { return program->output->flags; }

  // A new program: the window goes first, as it refers to the program's shared state.
  void Restart() {
    window.reset();
    program = std::make_unique<Program>();
  }

  // Declared before window, so the window is destroyed first (in reverse order) and never outlives
  // the state it was built on.
  std::unique_ptr<Program> program = std::make_unique<Program>();
  std::unique_ptr<TForm13> window;
};

TEST_F(OutputSettingsWindow, ShowsItsConfigurationLinesInTheControls) {
  auto& config = program->config;
  config[13] = "-100";
  config[15] = "51";
  config[17] = "90";
  config[19] = "100";
  config[21] = "30";
  config[25] = "7";
  config[29] = "40";
  config[35] = "/usr/bin/mpv";
  config[43] = "120";
  Open();
  EXPECT_TRUE(program->dialogs.messages.empty());
  // TrackBar6 shows 250 minus scan_speed, and Label6 shows the points a second, (250 - speed) ×
  // 240: the initial speed of 100 gives 150 and 36000.
  EXPECT_EQ(Find<QSlider>("TrackBar6")->value(), 150);
  EXPECT_EQ(Text("Label6"), "36000");
  EXPECT_EQ(Find<QSlider>("TrackBar7")->value(), 7);
  EXPECT_EQ(Find<QSlider>("suiTrackBar1")->value(), 30);
  EXPECT_EQ(Text("Label9"), "30");
  EXPECT_EQ(Find<QSlider>("suiTrackBar3")->value(), 90);
  EXPECT_EQ(Find<QSlider>("TrackBar1")->value(), 40);
  EXPECT_EQ(Find<QSlider>("suiTrackBar7")->value(), 120);
  EXPECT_EQ(Text("Label37"), "120");
  EXPECT_EQ(Find<QLineEdit>("suiEdit4")->text(), "/usr/bin/mpv");
  EXPECT_EQ(Text("Label3"), "-100");
  EXPECT_EQ(Text("Label4"), "51");
  // The pad point of offset 51 truncates: (51 + 256) / 2 = 153.
  const QImage pad = Find<QLabel>("Image1")->pixmap().toImage();
  // The pad maps offset o to (o + 256) / 2, so offset -100 gives x 78; the red mark is drawn 3
  // pixels to the right of its point.
  EXPECT_EQ(pad.pixelColor(78 + 3, 153), QColor(Qt::red));
  // No preview has been posted yet, so the file name label is empty.
  EXPECT_EQ(Text("Label50"), "");
}

TEST_F(OutputSettingsWindow, ADamagedConfigurationShowsInitialValuesAndLeavesTheMessageToTheLauncher) {
  struct Case {
    std::size_t line;
    const char* text;
    std::size_t lines;
  };
  for (const Case& c : {Case{25, "7x", 50}, Case{0, "", 30}}) {
    SCOPED_TRACE(c.line);
    Restart();
    program->config[13] = "-20";
    program->config[35] = "/usr/bin/mpv";
    program->config[43] = "150";
    program->config[c.line] = c.text;
    program->config.resize(c.lines);
    Open();
    // Neither case puts up a message from the window itself.
    EXPECT_TRUE(program->dialogs.messages.empty());
    EXPECT_EQ(Text("Label3"), "-20") << "read before the bad line";
    EXPECT_EQ(Find<QSlider>("TrackBar7")->value(), 100) << "output delay, read or initial";
    // A cut file loses brightness and path, which fall back to 100 and empty; a bad line alone
    // still lets the later lines be read.
    const bool cut = c.lines < 50;
    EXPECT_EQ(Find<QSlider>("suiTrackBar7")->value(), cut ? 100 : 150) << "read after a bad line";
    EXPECT_EQ(settings().brightness, cut ? 100 : 150);
    EXPECT_EQ(settings().pipe_number, 2);
    EXPECT_EQ(Find<QLineEdit>("suiEdit4")->text(), cut ? "" : "/usr/bin/mpv");
    window.reset();
  }
}

TEST_F(OutputSettingsWindow, TrackBarsMovedByKeysChangeTheSharedSettings) {
  Open();
  struct Case {
    const char* track;
    Qt::Key key;
    const char* label;
    const char* shown;
    std::function<int()> setting;
    int expected;
  };
  // Cases run in order on one window. TrackBar6 counts the other way from scan_speed: Right takes
  // it from 150 to 151, speed 99, shown as 151 × 240 = 36240, and End reaches 250, speed 0, shown
  // as 60000. PageUp moves the output delay a page of 10, from 100 to 110.
  const Case cases[] = {
      {"TrackBar6", Qt::Key_Right, "Label6", "36240", [&] { return int(settings().scan_speed); },
       99},
      {"TrackBar6", Qt::Key_End, "Label6", "60000", [&] { return int(settings().scan_speed); }, 0},
      {"TrackBar7", Qt::Key_PageUp, "Label41", "110", [&] { return int(settings().output_delay); },
       110},
      {"suiTrackBar3", Qt::Key_Right, "Label14", "1",
       [&] { return int(settings().rotation_angle); }, 1},
      {"TrackBar1", Qt::Key_End, "Label19", "1000",
       [&] { return int(settings().ilda_frame_interval); }, 1000},
      {"suiTrackBar4", Qt::Key_Left, "Label27", "99", [&] { return int(settings().red_depth); },
       99},
      {"suiTrackBar5", Qt::Key_Home, "Label32", "0", [&] { return int(settings().green_depth); },
       0},
      {"suiTrackBar6", Qt::Key_End, "Label33", "200", [&] { return int(settings().blue_depth); },
       200},
      {"suiTrackBar7", Qt::Key_Right, "Label37", "101", [&] { return int(settings().brightness); },
       101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    // A single key press is enough: the setting and its label change without any further event.
    QTest::keyClick(Find<QSlider>(c.track), c.key);
    EXPECT_EQ(c.setting(), c.expected);
    EXPECT_EQ(Text(c.label), c.shown);
  }
}

TEST_F(OutputSettingsWindow, LockXYSizeMovesBothSizes) {
  Open();
  auto* horizontal = Find<QSlider>("suiTrackBar1");
  auto* vertical = Find<QSlider>("suiTrackBar2");
  QTest::keyClick(horizontal, Qt::Key_End);
  // Key_End takes the horizontal size to its top of 40, while the vertical size keeps its initial
  // 20.
  EXPECT_EQ(settings().horizontal_size, 40);
  EXPECT_EQ(settings().vertical_size, 20) << "unlocked, the sizes move apart";

  QTest::mouseClick(Find<QCheckBox>("suiCheckBox1"), Qt::LeftButton);
  EXPECT_EQ(settings().vertical_size, 40) << "switching the lock on copies the horizontal size";
  EXPECT_EQ(vertical->value(), 40);
  EXPECT_EQ(Text("Label13"), "40");

  QTest::keyClick(vertical, Qt::Key_Home);
  EXPECT_EQ(settings().vertical_size, 0);
  EXPECT_EQ(settings().horizontal_size, 0);
  EXPECT_EQ(horizontal->value(), 0);
  EXPECT_EQ(Text("Label9"), "0");
}

TEST_F(OutputSettingsWindow, TheOffsetPadFollowsTheMouse) {
  Open();
  auto* pad = Find<QLabel>("Image1");
  const auto offsets = [&] {
    return std::pair<int, int>(settings().horizontal_offset, settings().vertical_offset);
  };
  // A pad point p becomes offset 2p - 256 on each axis: (1, 1) gives -254.
  QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(offsets(), std::pair(-254, -254));
  EXPECT_EQ(Text("Label3"), "-254");
  // Drag points are first clamped to 0..254: x -40 becomes 0, offset -256, and y 300 becomes 254,
  // offset 252.
  QTest::mouseMove(pad, QPoint(-40, 300));
  EXPECT_EQ(offsets(), std::pair(-256, 252)) << "a drag beyond the pad stays on its edges";
  EXPECT_EQ(Text("Label4"), "252");
  QTest::mouseMove(pad, QPoint(254, 128));
  EXPECT_EQ(offsets(), std::pair(252, 0));
  // The release position is not applied: (64, 200) would have given (-128, 144).
  QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(64, 200));
  QTest::mouseMove(pad, QPoint(10, 10));
  EXPECT_EQ(offsets(), std::pair(252, 0)) << "no drag after the release";

  // (200, 90) gives 2 × 200 - 256 = 144 and 2 × 90 - 256 = -76. The mark sits 3 pixels right of
  // the point, so x 203 is red and x 200 black.
  QTest::mouseClick(pad, Qt::LeftButton, {}, QPoint(200, 90));
  EXPECT_EQ(offsets(), std::pair(144, -76));
  const QImage drawn = pad->pixmap().toImage();
  EXPECT_EQ(drawn.pixelColor(203, 90), QColor(Qt::red));
  EXPECT_EQ(drawn.pixelColor(200, 90), QColor(Qt::black));

  QTest::mouseClick(Find<QPushButton>("suiButton2"), Qt::LeftButton);  // "Reset to 0"
  EXPECT_EQ(offsets(), std::pair(0, 0));
  EXPECT_EQ(Text("Label3"), "0");
  // Offset 0 maps back to pad 128, so its mark is at 131.
  EXPECT_EQ(pad->pixmap().toImage().pixelColor(131, 128), QColor(Qt::red));
}

TEST_F(OutputSettingsWindow, ColourPanelsSetEveryPlayerFamily) {
  Open();
  // Each panel sets the same mode on all four player families at once.
  for (const ColourPanel& panel : kColourPanels) {
    SCOPED_TRACE(panel.caption);
    auto* button = Find<QPushButton>(panel.name);
    EXPECT_EQ(button->text(), panel.caption);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(settings().segment_colour_mode, panel.mode);
    EXPECT_EQ(settings().show_colour_mode, panel.mode);
    EXPECT_EQ(settings().quick_play_colour_mode, panel.mode);
    EXPECT_EQ(settings().quick_play2_colour_mode, panel.mode);
  }
  QTest::mouseClick(Find<QPushButton>("PanelRosso"), Qt::LeftButton);
  EXPECT_EQ(settings().show_colour_mode, 2);
}

TEST_F(OutputSettingsWindow, TrovaTakesOnlyAnExistingProgram) {
  Open();
  QTemporaryDir folder;
  const QString program_path = folder.filePath("player");
  QFile file(program_path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  auto* path = Find<QLineEdit>("suiEdit4");
  auto* find = Find<QPushButton>("suiButton12");
  // Queued answers for the path prompt: a missing file, a cancel, the text 0, then the empty file
  // made above. The first three clicks leave the path empty.
  program->dialogs.inputs = {folder.filePath("missing"), std::nullopt, QString("0"), program_path};
  for (int i = 0; i < 3; ++i) QTest::mouseClick(find, Qt::LeftButton);
  EXPECT_EQ(path->text(), "");
  QTest::mouseClick(find, Qt::LeftButton);
  EXPECT_EQ(path->text(), program_path);
  EXPECT_EQ(settings().media_player_path(), program_path.toStdString());

  // Typing into the edit updates media_player_path on each key, without Trova.
  path->clear();
  QTest::keyClicks(path, "vlc");
  EXPECT_EQ(settings().media_player_path(), "vlc") << "typing changes the path too";
}

TEST_F(OutputSettingsWindow, PlayingRepeatsTheOwnersPlayWithTheWindowsFlags) {
  Open();
  int plays = 0;
  bool loop_at_play = false, invert_y_at_play = false;
  program->owners.Register(kPlayOwnerSegmentPlay, [&] {
    ++plays;
    loop_at_play = flags().loop;
    invert_y_at_play = flags().invert_y;
  });
  auto* play = Find<QToolButton>("ToolButton1");
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_EQ(plays, 0) << "no play owner yet";

  QTest::mouseClick(Find<QToolButton>("ToolButton5"), Qt::LeftButton);  // Loop on
  QTest::mouseClick(Find<QToolButton>("ToolButton3"), Qt::LeftButton);  // Invert Y on
  flags().loop = false;  // another window's button changed the flags since
  settings().play_owner = kPlayOwnerSegmentPlay;
  // Before calling the owner's play, the window writes its own Loop and Invert Y button states
  // into the flags, overriding the false set just above.
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_EQ(plays, 1);
  EXPECT_TRUE(loop_at_play) << "the window's buttons go into the flags before the play";
  EXPECT_TRUE(invert_y_at_play);

  settings().play_owner = kPlayOwnerShow;  // its window is not built: nothing happens
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_EQ(plays, 1);
}

TEST_F(OutputSettingsWindow, FlagButtonsAndStop) {
  Open();
  struct Case {
    const char* button;
    std::atomic<bool>* flag;
  };
  // Each button flips its atomic flag on one click and back on the next.
  for (const Case& c :
       {Case{"ToolButton5", &flags().loop}, Case{"ToolButton9", &flags().invert_x},
        Case{"ToolButton3", &flags().invert_y}, Case{"ToolButton10", &flags().pause}}) {
    SCOPED_TRACE(c.button);
    QTest::mouseClick(Find<QToolButton>(c.button), Qt::LeftButton);
    EXPECT_TRUE(*c.flag);
    QTest::mouseClick(Find<QToolButton>(c.button), Qt::LeftButton);
    EXPECT_FALSE(*c.flag);
  }
  // ToolButton8 is the stop button: here it is only checked to raise stop_request.
  QTest::mouseClick(Find<QToolButton>("ToolButton8"), Qt::LeftButton);
  EXPECT_TRUE(flags().stop_request);
}

TEST_F(OutputSettingsWindow, LoopSetsTheQuickPlayLoopStopEndsTheMusicAndThePlayWindowOpens) {
  std::vector<bool> quick_play_loop;
  int music_ended = 0;
  program->owners.RegisterQuickPlayLoop([&](bool on) { quick_play_loop.push_back(on); });
  program->owners.RegisterEndMusic([&] { ++music_ended; });
  TForm13& form = Open();
  // Loop on also calls the quick-play loop callback with true, Stop ends the music once, and
  // ToolButton11 only emits a signal asking for the play window.
  QTest::mouseClick(Find<QToolButton>("ToolButton5"), Qt::LeftButton);
  EXPECT_EQ(quick_play_loop, std::vector<bool>{true});
  QTest::mouseClick(Find<QToolButton>("ToolButton8"), Qt::LeftButton);
  EXPECT_EQ(music_ended, 1);
  QSignalSpy requested(&form, &TForm13::playWindowRequested);
  QTest::mouseClick(Find<QToolButton>("ToolButton11"), Qt::LeftButton);
  EXPECT_EQ(requested.count(), 1);
}

TEST_F(OutputSettingsWindow, ActivationShowsSpeedAndDelaySetElsewhereAndRedrawsThePad) {
  TForm13& form = Open();
  // Another window's speed and delay controls, while this one is hidden.
  form.hide();
  settings().scan_speed = 50;
  settings().output_delay = 7;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // scan_speed 50 shows as TrackBar6 250 - 50 = 200 and Label6 200 × 240 = 48000. Both values were
  // set while the window was hidden and are picked up on activation.
  EXPECT_EQ(Find<QSlider>("TrackBar6")->value(), 200);
  EXPECT_EQ(Text("Label6"), "48000");
  EXPECT_EQ(Find<QSlider>("TrackBar7")->value(), 7);
  EXPECT_EQ(Text("Label41"), "7");

  auto* timer = Find<QTimer>("Timer1");
  EXPECT_TRUE(timer->isActive());
  // Activation arms a 90 ms timer; DrawPadAfterActivation is called directly in place of its
  // timeout.
  EXPECT_EQ(timer->interval(), 90);
  form.DrawPadAfterActivation();
  EXPECT_FALSE(timer->isActive()) << "the pad is drawn once, then the timer stops";
}

TEST_F(OutputSettingsWindow, PreviewShowsWhatThePlayerPosted) {
  TForm13& form = Open();
  EXPECT_EQ(Find<QLabel>("Image2")->pixmap().toImage().pixelColor(128, 128), QColor(Qt::black));
  const Point from{20, 40, 0, 1, 0, 1};
  const Point to{200, 40, 0, 1, 0, 0};  // a white line
  // ShowLatestPreview is called directly to take the posted picture, its 2 and its file name into
  // Image2, Label46 and Label50.
  program->output->preview.Post({{{from, to}}, 2, "star.ild"});
  form.ShowLatestPreview();
  EXPECT_EQ(Text("Label46"), "2");
  EXPECT_EQ(Text("Label50"), "star.ild");
  EXPECT_NE(Find<QLabel>("Image2")->pixmap().toImage().pixelColor(100, 40), QColor(Qt::black));
}

TEST_F(OutputSettingsWindow, EverySettingSurvivesARestart) {
  Open();
  // PageUp moves TrackBar6 from 150 to 155, scan speed 95. The pad click at (30, 220) gives
  // offsets 2 × 30 - 256 = -196 and 2 × 220 - 256 = 184.
  QTest::keyClick(Find<QSlider>("TrackBar6"), Qt::Key_PageUp);
  QTest::keyClick(Find<QSlider>("suiTrackBar2"), Qt::Key_Home);
  QTest::keyClick(Find<QSlider>("suiTrackBar6"), Qt::Key_End);
  QTest::mouseClick(Find<QLabel>("Image1"), Qt::LeftButton, {}, QPoint(30, 220));
  QTest::keyClicks(Find<QLineEdit>("suiEdit4"), "mpv");
  // Closing writes the settings into the lines; the next start reads them back.
  WriteOutputSettings(settings(), program->config);
  // Copied out because Restart builds a fresh Program whose config holds initial values again.
  const std::vector<std::string> saved = program->config;
  window.reset();

  Restart();
  program->config = saved;
  Open();
  EXPECT_EQ(Find<QSlider>("TrackBar6")->value(), 155);
  EXPECT_EQ(Find<QSlider>("suiTrackBar2")->value(), 0);
  EXPECT_EQ(Find<QSlider>("suiTrackBar6")->value(), 200);
  EXPECT_EQ(Text("Label3"), "-196");
  EXPECT_EQ(Text("Label4"), "184");
  EXPECT_EQ(Find<QLineEdit>("suiEdit4")->text(), "mpv");
  // Lines written by WriteOutputSettings read back without any message.
  EXPECT_TRUE(program->dialogs.messages.empty());
}

}  // namespace
}  // namespace daved
