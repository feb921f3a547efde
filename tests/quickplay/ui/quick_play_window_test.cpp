// The quick play console, headless: its controls found by their designer names, driven with
// real clicks and keys, playing to a simulated controller.

#include "quickplay/ui/quick_play_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "editor/ui/drawing_editor_window.h"
#include "formats/drawing_file.h"
#include "formats/ilda_file.h"
#include "output/devices/simulated_controller_bus.h"
#include "test_support.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;
namespace fs = std::filesystem;

// Music player stub: it never plays, always reports that it can, and counts calls to Stop so a
// test can check that stopping a play also stops the music.
class CountingMusic : public MusicPlayer {
 public:
  int stops = 0;
  Status Play(const fs::path&, std::chrono::milliseconds) override { return {}; }
  void Stop() override { ++stops; }
  bool playing() const override { return false; }
  std::chrono::milliseconds position() const override { return {}; }
  bool CanPlay() const override { return true; }
};

// Writes `count` two-point drawings named d000.ddr, d001.ddr and so on, so name order and number
// order agree up to 999. A failed ASSERT_TRUE here ends only this helper, not the calling test.
void MakeDrawings(const fs::path& folder, int count) {
  const Drawing drawing = {{{10, 10, kVertex, 1, 0, 0}, {200, 200, kVertex, 1, 0, 0}}};
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "d%03d.ddr", i);
    ASSERT_TRUE(SaveDrawing(folder / name, drawing, 1).ok());
  }
}

// A program folder made before the window, as start-up makes it.
struct Folder {
  // Makes the three library folders before the window exists. The two .ild files are only 'x'
  // bytes; just their sizes matter: 1536 bytes shows as "1.5 KB" (1536 / 1024) and 500 as "500
  // Byte".
  explicit Folder(int drawings) {
    for (const char* sub : {"Drawing", "ILDAimage", "Section"}) fs::create_directories(home / sub);
    MakeDrawings(home / "Drawing", drawings);
    std::ofstream(home / "ILDAimage" / "a.ild", std::ios::binary) << std::string(1536, 'x');
    std::ofstream(home / "ILDAimage" / "b.ild", std::ios::binary) << std::string(500, 'x');
  }
  // `temp` must stay declared before `home`, because `home` is initialised from `temp.path()` and
  // members are built in declaration order.
  testing::TempFolder temp;
  fs::path home = temp.path();
};

// Members are built in declaration order: the folder first, then the output with its bus, then the
// services that take them, and the window last. The window is therefore destroyed first, while
// everything it uses still exists.
class QuickPlayWindow : public ::testing::Test {
 protected:
  // Three drawings by default; the QuickPlayWindow30 fixture passes 30.
  explicit QuickPlayWindow(int drawings = 3) : folder(drawings) {}
  // Shows the window before each test; the scan-speed check relies on the value it displays on
  // activation.
  void SetUp() override { window.show(); }
  template <typename T = QWidget>
  T* C(const char* name) { return Control<T>(&window, name); }
  void Click(const char* name) { QTest::mouseClick(C(name), Qt::LeftButton); }
  // On the box itself: a check box in a wide column only answers there.
  void Tick(const char* name) {
    QWidget* box = C(name);
    // Clicks 6 pixels in from the left, halfway down, on the box rather than at the centre of the
    // widget.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }
  QString Text(const char* name) { return C<QLabel>(name)->text(); }
  // Data packets counted by the simulated "ezusb-0" controller; any rise means a play reached the
  // controller.
  uint64_t DataPackets() { return bus->Controller("ezusb-0")->data_packets; }

  Folder folder;
  // The raw pointer stays usable after the next line hands ownership to `output`, for as long as
  // `output` lives.
  SimulatedControllerBus* bus = new SimulatedControllerBus({.paced = false});
  SharedOutput output{std::unique_ptr<ControllerBus>(bus)};
  testing::ScriptedDialogs dialogs;
  PlayOwners owners;
  std::vector<std::string> config;
  CountingMusic music;
  // Everything the window draws on: output, scripted dialogs, the program folder, config lines,
  // play owners and the music stub.
  WindowServices services{output, dialogs, folder.home, config, owners, music};
  TForm4 window{services};
};

TEST_F(QuickPlayWindow, StartsReadyWithItsLibrariesAndFitsALaptopScreen) {
  EXPECT_EQ(window.windowTitle(), "Riproduzione veloce");
  EXPECT_EQ(Text("Label18"), "Pronto");
  EXPECT_EQ(Text("Label94"), "d000.ddr");
  EXPECT_EQ(Text("Label96"), "d000:2");
  EXPECT_EQ(Text("Label99"), "");
  EXPECT_EQ(C<QListWidget>("FileListBox2")->count(), 2);
  // The first ILDA file is selected at start, so its 1536 bytes show here.
  EXPECT_EQ(Text("Label24"), "1.5 KB");
  C<QListWidget>("FileListBox2")->setCurrentRow(1);
  EXPECT_EQ(Text("Label24"), "500 Byte");
  // Keeps the size hint within 1366 by 740 pixels.
  EXPECT_LE(window.sizeHint().width(), 1366);
  EXPECT_LE(window.sizeHint().height(), 740);
  EXPECT_FALSE(C<QTimer>("Timer1")->isActive());
  EXPECT_FALSE(C<QTimer>("Timer2")->isActive());
}

TEST_F(QuickPlayWindow, LiveControlsScanSpeedAndPaletteWriteTheEngineState) {
  QSlider* zoom = C<QSlider>("TrackBar6");
  // The zoom slider writes straight into the engine's live controls and its own value label.
  zoom->setValue(64);
  EXPECT_EQ(window.engine().controls().Get(kLiveZoom), 64);
  EXPECT_EQ(Text("Label52"), "64");
  const uint8_t speed_before = output.settings.scan_speed;
  // The speed slider is inverted: its value is 250 minus the scan speed.
  EXPECT_EQ(C<QSlider>("suiTrackBar9")->value(), 250 - speed_before);  // activation showed it
  C<QSlider>("suiTrackBar9")->setValue(100);
  // Slider value 100 gives a scan speed of 250 - 100 = 150.
  EXPECT_EQ(output.settings.scan_speed, 150);
  EXPECT_EQ(Text("Label92"), "24000");
  // The colour buttons are exclusive: checking PanelRosso sets colour mode 2 and unchecks
  // PanelAuto.
  Click("PanelRosso");
  EXPECT_EQ(output.settings.quick_play_colour_mode, 2);
  EXPECT_TRUE(C<QPushButton>("PanelRosso")->isChecked());
  EXPECT_FALSE(C<QPushButton>("PanelAuto")->isChecked());
  // Tick, not Click, because this box only answers on the box itself.
  Tick("suiCheckBox3");
  EXPECT_TRUE(window.engine().controls().dot_mode);
}

TEST_F(QuickPlayWindow, SlotClickSelectsAndDoubleClickPlaysToTheController) {
  // Image4 holds d000.ddr, so Image6 holds the third drawing, d002.ddr.
  QTest::mouseClick(C("Image6"), Qt::LeftButton);
  EXPECT_EQ(Text("Label94"), "d002.ddr");
  QTest::mouseDClick(C("Image6"), Qt::LeftButton);
  EXPECT_EQ(Text("Label18"), "Inizio disegno");
  EXPECT_EQ(output.settings.play_owner, kPlayOwnerQuickPlay);
  EXPECT_TRUE(C<QTimer>("Timer1")->isActive());
  // QTRY_VERIFY keeps running the event loop until the condition holds or times out, because the
  // player sends to the controller asynchronously.
  QTRY_VERIFY(DataPackets() > 0);
  QTRY_VERIFY(Text("Label50") == "2");  // the preview timer shows the point count
  EXPECT_EQ(Text("Label126"), "d002.ddr");
  const int stops = music.stops;
  // The stop button ends the drawing and stops the music exactly once.
  Click("ToolButton8");
  EXPECT_EQ(music.stops, stops + 1);
  QTRY_COMPARE(Text("Label18"), QString("Fine disegno"));
  EXPECT_FALSE(C<QTimer>("Timer1")->isActive());
  // An empty slot plays nothing, never the drawing selected before it.
  QTest::mouseDClick(C("Image9"), Qt::LeftButton);
  EXPECT_EQ(Text("Label94"), "d002.ddr");
  EXPECT_EQ(Text("Label18"), "Nessun file selezionato");
  // Waits for every player to stop, so that no play outlives the test and the engine's own-play
  // flag is final.
  output.players().StopAndWait();
  EXPECT_FALSE(window.engine().OwnPlayRunning());
}

TEST_F(QuickPlayWindow, AMissingDrawingPlaysNothingAndSaysSo) {
  // Starts a play first, so the later message must come from the missing file.
  QTest::mouseDClick(C("Image4"), Qt::LeftButton);
  ASSERT_EQ(Text("Label18"), "Inizio disegno");
  // The file goes after the window has listed it, so its slot still names d001.ddr.
  fs::remove(folder.home / "Drawing" / "d001.ddr");
  QTest::mouseDClick(C("Image5"), Qt::LeftButton);
  EXPECT_EQ(Text("Label18"), "File non trovato: d001.ddr");
  output.players().StopAndWait();
  EXPECT_FALSE(window.engine().OwnPlayRunning());
}

TEST_F(QuickPlayWindow, FindSelectsByNameIgnoringCaseButKeepsTheExtensionTest) {
  ASSERT_TRUE(SaveDrawing(folder.home / "Drawing" / "star.ddr", {}, 1).ok());
  // Refreshes so that the newly saved star.ddr is in the list before searching.
  Click("suiButton6");  // "Aggiorna"
  // The three scripted answers are used in order by the three clicks below; std::nullopt stands
  // for a cancelled dialog.
  dialogs.inputs = {QString("STAR"), QString("star.DDR"), std::nullopt};
  Click("suiButton2");
  EXPECT_EQ(Text("Label94"), "star.ddr");
  Click("suiButton2");
  EXPECT_EQ(Text("Label18"), "Nessun disegno!");
  // Resets the status label so the cancelled search can be seen to leave it as it is.
  window.findChild<QLabel*>("Label18")->setText("Pronto");
  Click("suiButton2");  // cancelled: nothing happens
  EXPECT_EQ(Text("Label18"), "Pronto");
  dialogs.inputs = {QString("nothing")};
  // suiButton3 searches the ILDA images, where "nothing" matches no file.
  Click("suiButton3");
  EXPECT_EQ(Text("Label18"), "Nessuna immagine!");
}

TEST_F(QuickPlayWindow, DeleteAsksAndNoKeepsTheFile) {
  QListWidget* list = C<QListWidget>("FileListBox2");
  list->setFocus();
  list->setCurrentRow(1);
  // Delete on the focused list asks one question naming the file. The test expects it to be
  // answered no, so the file and both rows remain.
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(dialogs.questions[0].contains("b.ild"));
  EXPECT_TRUE(fs::exists(folder.home / "ILDAimage" / "b.ild"));
  EXPECT_EQ(list->count(), 2);
}

TEST_F(QuickPlayWindow, OwnerZeroRepeatsWithTheTogglesAndOtherLoopButtonsSetItsOwn) {
  // Setting loop for the owners alone is enough to check or uncheck the window's loop button.
  owners.SetLoop(true, output.flags);
  EXPECT_TRUE(C<QToolButton>("ToolButton5")->isChecked());
  owners.SetLoop(false, output.flags);
  EXPECT_FALSE(C<QToolButton>("ToolButton5")->isChecked());
  // A repeat for the quick play owner with loop and invert_x checks both buttons, sets the shared
  // flag and starts the drawing.
  ASSERT_TRUE(owners.Repeat(kPlayOwnerQuickPlay, {.loop = true, .invert_x = true}, output.flags));
  EXPECT_TRUE(C<QToolButton>("ToolButton5")->isChecked());
  EXPECT_TRUE(C<QToolButton>("ToolButton9")->isChecked());
  EXPECT_TRUE(output.flags.invert_x);
  EXPECT_EQ(Text("Label18"), "Inizio disegno");
}

TEST_F(QuickPlayWindow, AnotherPlayersPlayStopsTheTimers) {
  // Starting a play runs Timer2.
  Click("ToolButton1");
  ASSERT_TRUE(C<QTimer>("Timer2")->isActive());
  // A play by the drawing player takes over the output, so this window's timers stop without a
  // click.
  output.players().Play(kDrawingPlayer, nullptr);
  QTRY_VERIFY(!C<QTimer>("Timer2")->isActive());
  EXPECT_FALSE(C<QTimer>("Timer1")->isActive());
  EXPECT_EQ(Text("Label18"), "Fine disegno");
}

TEST_F(QuickPlayWindow, ILDAPlayWithThePreviewsImage) {
  TILDAimage image;
  // Two frames of one point each; the preview's point count is expected to read "1".
  image.frames.resize(2);
  image.frames[0].points = {{10, 20, 0, 1, 0, 0}};
  image.frames[1].points = {{-10, 20, 0, 2, 0, 0}};
  ASSERT_TRUE(SaveIlda(folder.home / "ILDAimage" / "c.ild", image).ok());
  // Switches the browser to ILDA and refreshes, so c.ild appears as the third row after a.ild and
  // b.ild.
  Click("RadioGroup1Item1");  // "ILDA"
  window.findChild<QAction*>("AggiornaILDAList1")->trigger();
  Tick("suiCheckBox1");
  EXPECT_TRUE(window.findChild<QAction*>("AbilitaILDAPreview1")->isChecked());
  C<QListWidget>("FileListBox2")->setCurrentRow(2);
  QTRY_VERIFY(Text("Label6") == "1");  // the browser preview runs
  Click("ToolButton1");
  EXPECT_EQ(Text("Label18"), "Inizio immagine ILDA");
  QTRY_VERIFY(DataPackets() > 0);
  Click("ToolButton8");
  QTRY_COMPARE(Text("Label18"), QString("Fine immagine ILDA"));
}

// The same fixture with 30 drawings, enough for a second page.
class QuickPlayWindow30 : public QuickPlayWindow {
 protected:
  QuickPlayWindow30() : QuickPlayWindow(30) {}
};

TEST_F(QuickPlayWindow30, ThirtyDrawingsShowPageOneOfTwoAndAGreySecondPage) {
  // With 30 drawings, page 1 of 2 shows first.
  EXPECT_EQ(Text("Label87"), "1");
  EXPECT_EQ(Text("Label86"), "2");
  Click("suiButton5");
  EXPECT_EQ(Text("Label87"), "2");
  // On page 2 this slot lies beyond the 30 drawings, so its image is plain grey (128, 128, 128)
  // and its name label is empty.
  const QImage slot = C<QLabel>("Image33")->pixmap().toImage();
  EXPECT_EQ(slot.pixelColor(30, 30), QColor(128, 128, 128));
  EXPECT_EQ(Text("Label125"), "");
}

}  // namespace
}  // namespace daved
