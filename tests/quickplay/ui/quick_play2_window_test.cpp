// The quick play II console, headless: driven with real keys and clicks, playing frame lists of
// a quickframe sub-folder to a simulated controller.

#include "quickplay/ui/quick_play2_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "fake_music_player.h"
#include "formats/drawing_file.h"
#include "output/devices/simulated_controller_bus.h"
#include "output/point_pipeline.h"
#include "output/ui/output_settings_window.h"
#include "test_support.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;
using testing::WaitUntil;
namespace fs = std::filesystem;

// Frame 0 of every file: two lit red vertices.
const Drawing kFirstFrame = {{{10, 20, kVertex, 2, 0, 0}, {200, 40, kVertex, 2, 0, 0}}};

// Drives the quick play II console headlessly: a temporary program folder whose quickframe
// sub-folders become tabs, the first filled with frame lists, is opened over a shared output with
// a simulated bus, then real key and mouse clicks go in and labels, thumbnails, timers, play
// owner, music and bus packets are checked. MakeFrameLists writes `count` files, each holding
// kFirstFrame and a second frame. The fixture's members are built in declaration order, and each
// one after `folder` uses those before it, so that order must be kept. TearDown stops the players
// before any member is destroyed.
void MakeFrameLists(const fs::path& folder, int count) {
  fs::create_directories(folder);
  const FrameList frames = {kFirstFrame, {{{30, 30, kVertex, 4, 0, 0}, {60, 90, kVertex, 4, 0, 0}}}};
  for (int i = 0; i < count; ++i) {
    char name[32];
    // Two digits keep the names in order up to f99; with the default 47 files, f00 to f45 fill
    // page 0 and f46 alone lands on page 1.
    std::snprintf(name, sizeof name, "f%02d.ilf", i);
    // In a void helper a failed ASSERT returns from this helper only, so the test goes on without
    // the file.
    ASSERT_TRUE(SaveFrameList(folder / name, frames).ok());
  }
}

// A program folder whose quickframe holds `tabs`, the first with `items` frame lists.
struct Folder {
  Folder(std::vector<std::string> tabs, int items) {
    // quickframe is made even with no tabs, so the console finds the folder but no sub-folder in
    // it.
    fs::create_directories(home / "quickframe");
    for (const std::string& tab : tabs) fs::create_directories(home / "quickframe" / tab);
    if (!tabs.empty()) MakeFrameLists(home / "quickframe" / tabs.front(), items);
  }
  testing::TempFolder temp;
  // Declared after `temp`, so the folder exists when `home` copies its path.
  fs::path home = temp.path();
};

class QuickPlay2Window : public ::testing::Test {
 protected:
  // 47 is one more than the 46 slots of a page, so the first tab has a second page with a single
  // file.
  explicit QuickPlay2Window(std::vector<std::string> tabs = {"show", "Vuota"}, int items = 47)
      : folder(std::move(tabs), items) {}
  void SetUp() override {
    output.targets.SetCurrentController("ezusb-0");
    // Shown and activated so that key clicks reach a focused widget.
    window.show();
    window.activateWindow();
  }
  // Runs before the members are destroyed, so no player still writes to the bus or window while
  // they go.
  void TearDown() override { output.players().StopAndWait(); }

  template <typename T = QWidget>
  T* C(const char* name) { return Control<T>(&window, name); }
  QString Text(const char* name) { return C<QLabel>(name)->text(); }
  // Keys go to whatever has the focus; the console sees them first.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    // With nothing focused the keys go to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key,
                    modifiers);
  }
  bool Framed(const char* image) {
    const QImage picture = C<QLabel>(image)->pixmap().toImage();
    // The selection frame is drawn as red pixels in columns 0 and 1; row 30 lies on that frame for
    // any thumbnail.
    return picture.pixelColor(0, 30) == QColor(Qt::red) && picture.pixelColor(1, 30) == QColor(Qt::red);
  }
  std::optional<std::vector<uint8_t>> FirstDataPacket() {
    for (const CapturedWrite& w : bus->Writes()) {
      // Settings packets here are at most four bytes; kFirstFrame's two records make eight, so the
      // first longer write is frame data.
      if (w.bytes.size() > 4) return w.bytes;
    }
    return std::nullopt;
  }

  Folder folder;
  SimulatedControllerBus* bus = new SimulatedControllerBus({.paced = false, .keep_writes = true});
  // The raw pointer stays valid while `output` owns the bus, which is as long as the fixture
  // lives.
  SharedOutput output{std::unique_ptr<ControllerBus>(bus)};
  testing::ScriptedDialogs dialogs;
  PlayOwners owners;
  std::vector<std::string> config;
  testing::FakeMusicPlayer music;
  WindowServices services{output, dialogs, folder.home, config, owners, music};
  // Built last from `services`, which refers to the members above, and so destroyed first.
  TForm29 window{services};
};

TEST_F(QuickPlay2Window, OpensTheFirstTabAsPagesOfFortySixAndFitsALaptopScreen) {
  EXPECT_EQ(window.windowTitle(), "Riproduzione veloce II");
  // Taking the size hint as a floor checks the size the window asks for even before it is laid
  // out.
  const QSize frame = window.frameGeometry().size().expandedTo(window.sizeHint());
  EXPECT_LE(frame.width(), 1366);
  EXPECT_LE(frame.height(), 768 - 40);
  QTabBar* tabs = C<QTabBar>("PageControl2");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), "Vuota");  // by name, letter case ignored
  EXPECT_EQ(Text("Label1"), "0");
  EXPECT_EQ(Text("Label3"), "1");
  EXPECT_EQ(Text("Image47Name"), "f45.ilf");
  EXPECT_TRUE(Framed("Image1"));
  EXPECT_FALSE(C<QTimer>("Timer1")->isActive());

  Key(Qt::Key_PageUp);  // already on the first page
  EXPECT_EQ(Text("Label1"), "0");
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Text("Label1"), "1");
  EXPECT_EQ(Text("Image1Name"), "f46.ilf");
  EXPECT_EQ(Text("Image2Name"), "");
  const QImage grey = C<QLabel>("Image2")->pixmap().toImage();
  // An empty slot is painted plain grey.
  EXPECT_EQ(grey.pixelColor(40, 40), QColor(128, 128, 128));
  Key(Qt::Key_PageDown);  // already on the last page
  EXPECT_EQ(Text("Label1"), "1");
  QTest::mouseClick(C("suiButton1"), Qt::LeftButton);  // "Pagina su"
  EXPECT_EQ(Text("Label1"), "0");

  // A tab opens its folder on page 0 with slot 0 selected.
  Key(Qt::Key_PageDown);
  // A slot is selected on page 1 first, so the tab switch is seen resetting both the page and the
  // selection.
  Key(Qt::Key_W);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(Text("Label1"), "0");
  EXPECT_EQ(Text("Label3"), "0");
  EXPECT_EQ(Text("Image1Name"), "");
  EXPECT_TRUE(Framed("Image1"));
  EXPECT_FALSE(Framed("Image14"));
  // The empty tab has no file in slot 0, so there is no current item.
  EXPECT_EQ(window.pages().current_item(), fs::path());
}

TEST_F(QuickPlay2Window, KeysSelectTheirSlotWhateverHasTheFocus) {
  // With the slider focused, keys such as Q would move it if the console did not take them first.
  C("TrackBar1")->setFocus();
  Key(Qt::Key_Q);
  EXPECT_TRUE(Framed("Image13"));
  EXPECT_FALSE(Framed("Image1"));
  EXPECT_EQ(window.pages().current_item().filename(), "f12.ilf");
  Key(Qt::Key_Backslash);
  EXPECT_TRUE(Framed("Image25"));
  EXPECT_FALSE(Framed("Image13"));
  Key(Qt::Key_Question, Qt::ShiftModifier);  // shifted "/": slot 45 in Image47
  EXPECT_TRUE(Framed("Image47"));
  Key(Qt::Key_A, Qt::ControlModifier);  // left alone
  EXPECT_TRUE(Framed("Image47"));
  EXPECT_EQ(C<QSlider>("TrackBar1")->value(), 2);  // the slider took none of them
  QTest::mouseClick(C("Image38"), Qt::LeftButton);
  EXPECT_TRUE(Framed("Image38"));
  // A click selects as the keys do; image and slot numbers differ here as for Image47 and slot 45.
  EXPECT_EQ(window.pages().selected_slot(), 36);
}

TEST_F(QuickPlay2Window, EnterPlaysTheSelectedFileAsOwnerFiveAndStopEndsTheMusic) {
  // The music is started first so the play start can be seen ending it.
  ASSERT_TRUE(music.Play("canzone.mp3", {}).ok());
  Key(Qt::Key_Q);
  Key(Qt::Key_Enter);
  EXPECT_EQ(Text("Label40"), "ILF   begin Play...");
  EXPECT_FALSE(music.playing());  // a play start ends the music
  EXPECT_EQ(output.settings.play_owner, kPlayOwnerQuickPlay2);
  EXPECT_TRUE(C<QTimer>("Timer1")->isActive());
  EXPECT_TRUE(C<QTimer>("Timer2")->isActive());
  ASSERT_TRUE(WaitUntil([&] { return FirstDataPacket().has_value(); }));
  // The first frame, as the output settings turn its points into records.
  std::vector<uint8_t> expected;
  // The expected packet uses the same transform the output takes from its settings, with x and y
  // mirrored as 255 − x and 255 − y.
  const TransformSettings transform = TakeTransformSettings(output.settings, output.flags);
  for (const Point& p : kFirstFrame[0]) {
    const OutputRecord r = MakeOutputRecord(ScaleColour({}, p.colour), p.blank, p.kind,
                                            TransformPoint(transform, 255.0 - p.x, 255.0 - p.y));
    expected.insert(expected.end(), r.begin(), r.end());
  }
  EXPECT_EQ(*FirstDataPacket(), expected);
  ASSERT_TRUE(WaitUntil([&] { return Text("Label56") == "2"; }));  // the preview's count

  ASSERT_TRUE(music.Play("canzone.mp3", {}).ok());
  // ToolButton8 stops both the play and the music; the timers stop only once the play reports
  // over, hence the wait.
  QTest::mouseClick(C("ToolButton8"), Qt::LeftButton);
  EXPECT_FALSE(music.playing());
  ASSERT_TRUE(WaitUntil([&] { return Text("Label40") == "ILF   over....."; }));
  EXPECT_FALSE(C<QTimer>("Timer1")->isActive());
  EXPECT_FALSE(C<QTimer>("Timer2")->isActive());
}

TEST_F(QuickPlay2Window, AnEmptySlotStopsWhatPlaysAndStartsNothing) {
  Key(Qt::Key_PageDown);
  Key(Qt::Key_Return);  // slot 0 of page 1: f46.ilf
  ASSERT_TRUE(window.play().OwnPlayRunning());
  Key(Qt::Key_2);  // an empty slot: no current item
  Key(Qt::Key_Return);
  EXPECT_EQ(Text("Label40"), "Nessun file selezionato");
  EXPECT_TRUE(dialogs.messages.empty());
  // Still 1: the empty slot started no new play.
  EXPECT_EQ(window.play().play_id(), 1u);
  EXPECT_FALSE(C<QTimer>("Timer1")->isActive());
  // The running play stops on its own thread, so its end is waited for.
  EXPECT_TRUE(WaitUntil([&] { return !window.play().OwnPlayRunning(); }));
}

TEST_F(QuickPlay2Window, ADamagedFileSaysWhereAndPlaysNothing) {
  // Row 3 has 'x' where an integer is wanted; the message names the file and the row.
  std::ofstream(folder.home / "quickframe" / "show" / "f00.ilf", std::ios::binary)
      << "[DrawingList]\r\nDrawingName=0\r\n10,20,2,2,0,0|x,1,2,2,0,128|\r\n";
  window.ReadFolder();  // the thumbnail says so first
  EXPECT_EQ(Text("Label40"), "f00.ilf, riga 3: 'x' non è un valore intero valido");
  QTest::mouseDClick(C("Image1"), Qt::LeftButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "f00.ilf, riga 3: 'x' non è un valore intero valido");
  EXPECT_EQ(Text("Label40"), dialogs.messages[0]);
  // Nothing was started, so the play count stays at 0.
  EXPECT_EQ(window.play().play_id(), 0u);
  EXPECT_FALSE(C<QTimer>("Timer1")->isActive());
  EXPECT_FALSE(FirstDataPacket().has_value());
}

TEST_F(QuickPlay2Window, TheOutputSettingsPlayCarriesItsTogglesIntoThisConsole) {
  // The settings window shares `services`, so its toggles act on this console's output flags.
  TForm13 settings{services};
  Key(Qt::Key_Return);
  ASSERT_EQ(output.settings.play_owner, kPlayOwnerQuickPlay2);
  QTest::mouseClick(Control(&settings, "ToolButton5"), Qt::LeftButton);  // its Loop
  QTest::mouseClick(Control(&settings, "ToolButton9"), Qt::LeftButton);  // its Invert X
  QTest::mouseClick(Control(&settings, "ToolButton1"), Qt::LeftButton);  // "Playing"
  EXPECT_TRUE(C<QToolButton>("ToolButton5")->isChecked());
  EXPECT_TRUE(C<QToolButton>("ToolButton9")->isChecked());
  EXPECT_FALSE(C<QToolButton>("ToolButton10")->isChecked());
  EXPECT_TRUE(output.flags.loop);
  // "Playing" started a second play for the current owner, this console.
  EXPECT_EQ(window.play().play_id(), 2u);
  // Its colour panels set this console's mode, shown pressed when the console shows again.
  QTest::mouseClick(Control(&settings, "PanelRnd2"), Qt::LeftButton);
  window.hide();
  // Hiding and showing again makes the console read its colour mode back from the settings.
  window.show();
  EXPECT_TRUE(C<QPushButton>("PanelRnd2")->isChecked());
  EXPECT_FALSE(C<QPushButton>("PanelAuto")->isChecked());
  QTest::mouseClick(C("PanelRosso"), Qt::LeftButton);
  EXPECT_EQ(output.settings.quick_play2_colour_mode, 2);
}

TEST_F(QuickPlay2Window, AnotherPlayersPlayStopsTheTimers) {
  Key(Qt::Key_Return);
  ASSERT_TRUE(C<QTimer>("Timer2")->isActive());
  // Another player takes the output, which ends this console's play and its timers.
  output.players().Play(kDrawingPlayer, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !C<QTimer>("Timer2")->isActive(); }));
  EXPECT_FALSE(C<QTimer>("Timer1")->isActive());
  EXPECT_EQ(Text("Label40"), "ILF   over.....");
}

TEST_F(QuickPlay2Window, ReadingTheFolderAgainShowsFilesAddedMeanwhile) {
  C<QTabBar>("PageControl2")->setCurrentIndex(1);
  // Files added after the tab was read stay unseen until ReadFolder.
  MakeFrameLists(folder.home / "quickframe" / "Vuota", 2);
  EXPECT_EQ(Text("Image2Name"), "");
  window.ReadFolder();
  EXPECT_EQ(Text("Image2Name"), "f01.ilf");
  EXPECT_EQ(Text("Label3"), "0");
}

class QuickPlay2WithoutFolders : public QuickPlay2Window {
 protected:
  // No tabs and no files: only an empty quickframe folder.
  QuickPlay2WithoutFolders() : QuickPlay2Window({}, 0) {}
};

TEST_F(QuickPlay2WithoutFolders, HasNoTabSaysHowToMakeOneAndEnterStartsNothing) {
  EXPECT_EQ(C<QTabBar>("PageControl2")->count(), 0);
  EXPECT_EQ(Text("Label40"), "Nessuna scheda: ogni sottocartella di quickframe diventa una scheda");
  // With no tab every slot shows the grey of an empty one.
  EXPECT_EQ(C<QLabel>("Image1")->pixmap().toImage().pixelColor(40, 40), QColor(128, 128, 128));
  Key(Qt::Key_Enter);
  EXPECT_EQ(Text("Label40"), "Nessun file selezionato");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(window.play().OwnPlayRunning());
}

}  // namespace
}  // namespace daved
