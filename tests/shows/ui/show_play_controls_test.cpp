// The show editor's play side, headless: real clicks on Play, Stop and the toggles of TForm8,
// the tracks on simulated controllers and the music through a fake player.

#include "shows/ui/show_play_controls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "../../editor/ui/editor_services.h"
#include "fake_music_player.h"
#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "shows/show_document.h"
#include "shows/ui/show_editor_window.h"

namespace daved {
namespace {

namespace fs = std::filesystem;
using testing::Control;
using testing::WaitUntil;

class ShowPlay : public ::testing::Test {
 protected:
  // The fixture builds one home folder holding a frame list, a music file and two shows, then the
  // editor window with its play controls, so each test starts from this same state.
  ShowPlay() {
    for (const char* folder : {kShowsFolder, kShowFrameListsFolder, kShowMusicFolder}) {
      fs::create_directories(env.home / folder);
    }
    // Two frames of one point each; the 10, 20 of the first point shows up again in the frame
    // bytes the second test expects on the bus.
    const FrameList frames = {{{{10, 20, kLinePoint, 1, 0, 0}}}, {{{30, 40, kLinePoint, 2, 0, 0}}}};
    EXPECT_TRUE(SaveFrameList(env.home / kShowFrameListsFolder / "a.ilf", frames).ok());
    // The file only has to exist: the tests check the path handed to the fake player, not any
    // sound.
    std::ofstream(env.home / kShowMusicFolder / "Canzone.mp3") << "ID3";
    // Long enough to stop, and a short one that ends by itself.
    WriteShow("long.seq", "C:\\Musica\\canzone.mp3", "a.ilf|100000");
    WriteShow("short.seq", "canzone.mp3", "a.ilf|20");
    // The window is built after the files are written, so its show and frame list boxes can list
    // long.seq, short.seq and a.ilf.
    window = std::make_unique<TForm8>(services);
    // The lambda lists the connected controllers: only ezusb-0, the device every captured write is
    // expected on.
    controls = new ShowPlayControls(*window, services, [] { return std::vector<std::string>{"ezusb-0"}; });
    window->show();
  }
  // Each show file is plain lines: a music entry and three track sections, where only Track1 gets
  // a frame list name and a time, and Tracks 2 and 3 get just |0.
  void WriteShow(const char* name, const char* music, const char* track1) {
    EXPECT_TRUE(SaveLines(env.home / kShowsFolder / name,
                          {"[Music]", music, "[Track1]", track1, "[Track2]", "|0", "[Track3]", "|0"})
                    .ok());
  }
  // MatchFixedString compares the whole text without regard to case. The ASSERT only leaves
  // Select, so a missing show lets the calling test run on and fail later.
  void Select(const char* show) {
    auto* list = Control<QListWidget>(window.get(), "FileListBox4");
    const auto items = list->findItems(QString::fromLatin1(show), Qt::MatchFixedString);
    ASSERT_EQ(items.size(), 1);
    list->setCurrentItem(items[0]);
  }
  void Click(const char* name) {
    QTest::mouseClick(Control<QToolButton>(window.get(), name), Qt::LeftButton);
  }
  // Label18 is where the controls report the play state, such as Inizia at the start and Fine at
  // the end.
  QString Status() { return Control<QLabel>(window.get(), "Label18")->text(); }
  // True as soon as the bus has captured any write.
  bool Sent() { return !env.bus->Writes().empty(); }

  testing::EditorServices env{std::vector<std::string>(50, "0"),
                              {.paced = false, .keep_writes = true}};
  testing::FakeMusicPlayer music;
  WindowServices services{env.output, env.dialogs, env.home.path(), env.config, env.owners, music};
  std::unique_ptr<TForm8> window;
  ShowPlayControls* controls = nullptr;  // the window's child
};

// The long show's track time is far beyond the test, so it ends only when asked to.
TEST_F(ShowPlay, PlayStartsTheTracksAndTheMusicFromTheMusicFolderAndStopEndsBoth) {
  Select("long.seq");
  Click("ToolButton1");
  EXPECT_EQ(env.output.settings.play_owner, kPlayOwnerShow);
  // The music starts inside the click itself, so it is checked without waiting; the controller
  // writes come later and need WaitUntil.
  ASSERT_EQ(music.played.size(), 1u);
  // The show names C:\Musica\canzone.mp3, yet the music folder's Canzone.mp3 is what plays: only
  // the file name is used, and it is matched regardless of case.
  EXPECT_EQ(music.played[0], env.home / kShowMusicFolder / "Canzone.mp3");
  EXPECT_EQ(Status(), "Inizia");
  ASSERT_TRUE(WaitUntil([&] { return Sent(); }));
  EXPECT_EQ(env.bus->Writes()[0].device, "ezusb-0");
  EXPECT_EQ(env.bus->Writes()[0].bytes, (std::vector<uint8_t>{100, 0}));
  EXPECT_TRUE(controls->playing());

  Click("ToolButton8");
  // The music stops at once with the click, while Fine only shows after the tracks wind down,
  // hence the wait that follows.
  EXPECT_FALSE(music.playing());
  ASSERT_TRUE(WaitUntil([&] { return Status() == "Fine"; }));
  EXPECT_FALSE(controls->playing());
  EXPECT_EQ(env.bus->Writes().back().bytes,
            (std::vector<uint8_t>{0, 1, 128, 128, 0, 1, 128, 128}));

  // The menu's Stop(&S) stops too, and so does hiding the window.
  Click("ToolButton1");
  // Each restart waits until playing, so the stop that follows acts on a running show rather than
  // one still starting.
  ASSERT_TRUE(WaitUntil([&] { return controls->playing(); }));
  window->findChild<QAction*>("Stop1")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return !controls->playing(); }));
  EXPECT_FALSE(music.playing());
  Click("ToolButton1");
  ASSERT_TRUE(WaitUntil([&] { return controls->playing(); }));
  // Closing the window must end the play and the music just as the menu Stop did.
  window->close();
  ASSERT_TRUE(WaitUntil([&] { return !controls->playing(); }));
  EXPECT_FALSE(music.playing());
  // One played entry per Play click: the first, the one stopped from the menu and the one stopped
  // by closing.
  EXPECT_EQ(music.played.size(), 3u);
}

// Builds a show by hand instead of loading one: the frame list goes onto track 2's grid, gets a
// time, and the show is saved under a name before it is played.
TEST_F(ShowPlay, AFrameListDroppedOnTrack2AndSavedPlaysOnItsController) {
  auto* lists = Control<QListWidget>(window.get(), "FileListBox3");
  // The first row of FileListBox3 is a.ilf, the only frame list in the folder; the unique_ptr owns
  // the drag data because no QDrag takes it over.
  const std::unique_ptr<QMimeData> drag(lists->model()->mimeData({lists->model()->index(0, 0)}));
  QTableView* grid = Control<QTableView>(window.get(), "SsuiStringGrid2");
  ASSERT_TRUE(testing::DropOn(grid->viewport(), drag.get(), QPoint(5, 5)));
  // A time typed into the line's cell, long enough that a track slow to start still plays it.
  const QPoint timeCell = grid->visualRect(grid->model()->index(0, 1)).center();
  // The single click makes the cell current, then the double click opens its line editor;
  // selectAll makes the typed digits replace what the drop put there.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, timeCell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, timeCell);
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "100000");
  // Tracks 1 and 3 on a controller that is not there: what ezusb-0 gets is track 2's.
  for (const char* other : {"ComboBox1", "ComboBox3"}) {
    Control<QComboBox>(window.get(), other)->setCurrentIndex(5);
  }
  // The queued input answers the name prompt that Salva raises, so the show is written as
  // festa.seq.
  env.dialogs.inputs = {QString("festa")};
  QTest::mouseClick(Control<QPushButton>(window.get(), "BitBtn5"), Qt::LeftButton);  // Salva
  // Play plays the selected show, so the saved one must become the selection.
  ASSERT_EQ(window->selectedShowFile(), env.home / kShowsFolder / "festa.seq");
  ASSERT_EQ(grid->model()->index(0, 1).data().toString(), "100000") << "saved with the open cell";

  const std::vector<uint8_t> firstFrame = {0x0f, 0x00, 10, 20, 0x0f, 0x00, 10, 20};
  Click("ToolButton1");
  // Looks for the first frame anywhere among the writes, because the speed byte write comes before
  // it.
  ASSERT_TRUE(WaitUntil([&] {
    const auto writes = env.bus->Writes();
    return std::any_of(writes.begin(), writes.end(),
                       [&](const CapturedWrite& write) { return write.bytes == firstFrame; });
  }));
  Click("ToolButton8");
  ASSERT_TRUE(WaitUntil([&] { return Status() == "Fine"; }, 10000));
  std::vector<std::vector<uint8_t>> sent;
  for (const auto& write : env.bus->Writes()) {
    // Every write is checked, so even one sent for tracks 1 or 3 would fail as a wrong device.
    EXPECT_EQ(write.device, "ezusb-0") << "track 2's controller (Daved.ini line 47)";
    sent.push_back(write.bytes);
  }
  // At least the speed write, the first frame and the parking write.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front(), (std::vector<uint8_t>{100, 0}))
      << "output delay, the frame list speed byte";
  EXPECT_EQ(sent[1], firstFrame);
  EXPECT_EQ(sent.back(), (std::vector<uint8_t>{0, 1, 128, 128, 0, 1, 128, 128}))
      << "parked at the stop";
}

// The short show's track time of 20 runs out by itself, so Fine comes without any Stop click.
TEST_F(ShowPlay, AShowThatEndsSaysFineAndWithRepeatStartsAgainWithItsMusic) {
  Select("short.seq");
  Click("ToolButton1");
  ASSERT_TRUE(WaitUntil([&] { return Status() == "Fine"; }, 10000));
  EXPECT_FALSE(music.playing()) << "the music ends with the show";
  // Ending on its own still raises stop_request, as a stop would.
  EXPECT_TRUE(env.output.flags.stop_request);

  Click("ToolButton5");  // Ripetizione
  EXPECT_TRUE(env.output.flags.loop);
  EXPECT_TRUE(window->findChild<QAction*>("loop1")->isChecked()) << "button and menu in step";
  Click("ToolButton1");
  // Three plays in all: the first run, the second Play click, and the restart once the looping
  // show ends.
  ASSERT_TRUE(WaitUntil([&] { return music.played.size() >= 3; }, 10000))
      << "Timer4 starts the show again, music from the beginning";
  // Stop ends the loop, so the test leaves nothing playing.
  Click("ToolButton8");
  ASSERT_TRUE(WaitUntil([&] { return !controls->playing(); }));
}

// Another window takes over the output mid-show: the show's tracks end, but none of what a show
// does at its own end may happen.
TEST_F(ShowPlay, AnotherWindowsPlayReplacesTheShowWithoutItsEndRules) {
  Select("long.seq");
  Click("ToolButton1");
  ASSERT_TRUE(WaitUntil([&] { return controls->playing(); }));
  // A marker text: if the show reacted to its tracks ending, Label18 would change to Fine.
  Control<QLabel>(window.get(), "Label18")->setText("altro");
  // The owner changes before the new Play, so when the old tracks end the show no longer owns the
  // output.
  env.output.settings.play_owner = kPlayOwnerSegmentPlay;
  env.output.players().Play(kDrawingPlayer, nullptr);  // the old tracks end, nothing new runs
  // qWait keeps the event loop running, so any timer reacting to the ending has had three preview
  // periods to fire.
  QTest::qWait(3 * ShowPlayControls::kPreviewMs);
  EXPECT_EQ(Status(), "altro") << "no Fine for a show another play replaced";
  EXPECT_FALSE(env.output.flags.stop_request) << "and no stop request for the new play";
  EXPECT_TRUE(music.playing()) << "the other window ends the music itself";
}

}  // namespace
}  // namespace daved
