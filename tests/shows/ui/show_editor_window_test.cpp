// The show editor window, headless: real clicks on its buttons, lists, grids and panels, files
// dropped on its tracks, and the questions it asks before anything is lost.

#include "shows/ui/show_editor_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <fstream>

#include "editor/ui/editor_services.h"
#include "formats/file_io.h"
#include "formats/segment_file.h"

namespace daved {
namespace {

namespace fs = std::filesystem;
using testing::Control;
using testing::FileBytes;
using testing::TempFolder;
using testing::WaitUntil;

// The configuration has 50 lines, all "0" except 45, 47 and 49, which give the three track
// controllers. The value 200 is beyond the last entry of the 129-entry list, so track 3 falls back
// to controller 0, as the first test checks.
std::vector<std::string> ConfigLines() {
  std::vector<std::string> lines(50, "0");
  lines[45] = "3";
  lines[47] = "128";
  lines[49] = "200";  // out of range: the first controller
  return lines;
}

// Each test gets a fresh home with the show, segment, frame list and music folders. It holds two
// frame lists and one segment, and the window is opened on them.
class ShowEditor : public ::testing::Test {
 protected:
  ShowEditor() {
    for (const char* folder : {kShowsFolder, kShowSegmentsFolder, kShowFrameListsFolder,
                               kShowMusicFolder}) {
      fs::create_directories(env.home / folder);
    }
    WriteFrameList("stars.ilf", 3);
    WriteFrameList("waves.ilf", 2);
    // The intro segment has two rows, of times 40 and 60. A line for it is added with time 100,
    // their sum, as the tests below expect.
    SegmentContent intro{{{"0", "40", "null", "257"}, {"0", "60", "null", "257"}},
                         {"100,100,0,2,0,0|150,150,0,2,0,128|"}, {}};
    EXPECT_TRUE(SaveSegment(env.home / kShowSegmentsFolder / "intro.sec", intro).ok());
    Create();
  }

  void Create() {
    // The window is told that it is the only open window.
    window = std::make_unique<TForm8>(env.services);
    window->SetWindows({window.get()});
    window->show();
  }
  // A [DrawingList] of `frames` drawings, each of three points. A line for the list gets its frame
  // count as its time, as in stars.ilf|3 and waves.ilf|2.
  void WriteFrameList(const char* name, int frames) {
    std::vector<std::string> lines{"[DrawingList]"};
    for (int i = 0; i < frames; ++i) {
      lines.push_back("DrawingName=" + std::to_string(i));
      lines.push_back("10,20,0,2,0,0|200,20,0,2,0,0|200,200,0,2,0,128|");
    }
    EXPECT_TRUE(SaveLines(env.home / kShowFrameListsFolder / name, lines).ok());
  }

  template <typename T = QWidget>
  T* control(const char* name) {
    // The child widget is looked up by its object name.
    return Control<T>(window.get(), name);
  }
  void Click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
  // Label18 is the window's status line.
  QString Status() { return control<QLabel>("Label18")->text(); }
  QTableView* Grid(int track) {
    return control<QTableView>(("SsuiStringGrid" + std::to_string(track)).c_str());
  }
  QString Cell(int track, int row, int column) {
    return Grid(track)->model()->index(row, column).data().toString();
  }
  // Each row of the track's grid reads as "file|time".
  QStringList Track(int track) {
    QStringList lines;
    for (int row = 0; row < Grid(track)->model()->rowCount(); ++row) {
      lines << Cell(track, row, 0) + "|" + Cell(track, row, 1);
    }
    return lines;
  }
  QListWidget* List(const char* name) { return control<QListWidget>(name); }
  // Clicks the list's row, as a user picks a file.
  void Pick(const char* list, int row) {
    // The click lands at the centre of the row's rectangle in the viewport, where a user's click
    // would land.
    QListWidget* box = List(list);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      box->visualRect(box->model()->index(row, 0)).center());
  }
  // A real double click: a click, then the second press that the system reports as double.
  void DoubleClick(QAbstractItemView* view, const QModelIndex& index) {
    // Both presses hit the same point, so the view sees them as one double click on that index.
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  }
  // Drops what a drag from `list`'s row carries on track `track`'s grid, at row `at`.
  void Drop(const QMimeData* data, int track, int at) {
    QTableView* grid = Grid(track);
    // A negative `at` aims at a point 2 pixels above the bottom of the viewport instead of at a
    // row's centre.
    const QPoint point = at < 0 ? QPoint(5, grid->viewport()->height() - 2)
                                : grid->visualRect(grid->model()->index(at, 0)).center();
    EXPECT_TRUE(testing::DropOn(grid->viewport(), data, point));
  }
  std::unique_ptr<QMimeData> ListDrag(const char* list, int row) {
    QListWidget* box = List(list);
    // The data comes from the list's own model for that row, which is what a real drag from it
    // would carry.
    return std::unique_ptr<QMimeData>(box->model()->mimeData({box->model()->index(row, 0)}));
  }
  std::unique_ptr<QMimeData> RowDrag(int track, int row) {
    QAbstractItemModel* model = Grid(track)->model();
    return std::unique_ptr<QMimeData>(model->mimeData({model->index(row, 0)}));
  }
  std::string ShowFile(const char* name) {
    // The raw bytes of a show file, line endings included.
    return FileBytes(env.home / kShowsFolder / name);
  }

  // The services are built from the configuration lines above.
  testing::EditorServices env{ConfigLines()};
  std::unique_ptr<TForm8> window;
};

TEST_F(ShowEditor, StartsAsANewShowAndFitsALaptopScreen) {
  // The outer frame, or the window itself if larger, must fit within 1366 pixels wide and 40
  // pixels less than a 768-pixel-high screen.
  const QSize frame = window->frameGeometry().size().expandedTo(window->size());
  EXPECT_LE(frame.width(), 1366);
  EXPECT_LE(frame.height(), 768 - 40);
  EXPECT_LE(window->minimumSizeHint().height(), 768 - 40);

  EXPECT_EQ(window->windowTitle(), "Modifica Show");
  EXPECT_EQ(Status(), "Nuovo Show automatico");
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "NewSequence");
  EXPECT_TRUE(control<QLineEdit>("suiEdit1")->isReadOnly());
  EXPECT_EQ(control<QLineEdit>("suiEdit2")->text(), "2");
  for (int track = 1; track <= 3; ++track) {
    QTableView* grid = Grid(track);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "FileName");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "time");
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "");
    EXPECT_EQ(Track(track), QStringList{"|0"});
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 64);
  }
  auto* combo = control<QComboBox>("ComboBox2");
  // 129 entries, usb-0 through usb-128.
  ASSERT_EQ(combo->count(), 129);
  EXPECT_EQ(combo->itemText(0), "usb-0");
  EXPECT_EQ(combo->itemText(128), "usb-128");
  EXPECT_EQ(window->trackDevices(), (std::array<int, 3>{3, 128, 0}));
  EXPECT_EQ(window->holdCount(), 2);
  EXPECT_EQ(List("FileListBox2")->currentItem()->text(), "intro.sec");
  EXPECT_EQ(List("FileListBox3")->count(), 2);
  EXPECT_TRUE(control<QPushButton>("PanelAuto")->isChecked());
  EXPECT_EQ(control<QPushButton>("PanelMagenta")->text(), "Megenta");
  EXPECT_FALSE(control<QPushButton>("Panel207")->isVisible());
  // 257 is the colour mode that comes with the Auto panel checked.
  EXPECT_EQ(env.output.settings.show_colour_mode.load(), 257);
  for (const char* name : {"Image1", "Image2", "Image4"}) {
    EXPECT_EQ(control<QLabel>(name)->size(), QSize(64, 64));
  }
  EXPECT_EQ(control<QToolButton>("ToolButton10")->toolTip(), "pause");
  EXPECT_TRUE(control<QToolButton>("ToolButton5")->isCheckable());
  EXPECT_EQ(control<QAction>("Invertiorizzontalet1")->text(), "Inverti orizzontalet(&H)");
  EXPECT_FALSE(control<QAction>("Trovadisegno1")->isEnabled());
  EXPECT_FALSE(control<QAction>("Modificaveloce1")->isEnabled()) << "no quick play window here";
  EXPECT_FALSE(control<QToolButton>("ToolButton2")->isEnabled()) << "no output settings here";
}

// The Rosso panel sets mode 2 and checks its menu item. The RAND2 menu item sets 259 and checks
// the Rnd2 panel, so the panels and the menu follow one another.
TEST_F(ShowEditor, TheRosso2PanelAndItsMenuItemSetTheShowColourMode) {
  Click("PanelRosso");
  EXPECT_EQ(env.output.settings.show_colour_mode.load(), 2);
  EXPECT_TRUE(control<QPushButton>("PanelRosso")->isChecked());
  EXPECT_FALSE(control<QPushButton>("PanelAuto")->isChecked());
  EXPECT_TRUE(control<QAction>("Rosso1")->isChecked());
  control<QAction>("ColorimultiplialternatiRAND21")->trigger();
  EXPECT_EQ(env.output.settings.show_colour_mode.load(), 259);
  EXPECT_TRUE(control<QPushButton>("PanelRnd2")->isChecked());
}

// The first save asks for a name. The file gets the .seq extension, appears in the show list, and
// becomes the show's name.
TEST_F(ShowEditor, SaveAsksANameOnceAndReplacesAnotherShowOnlyAfterTheQuestion) {
  env.dialogs.inputs = {QString("party")};
  Click("BitBtn5");
  // An empty show is an empty Music section plus three tracks, each with one blank line of time 0,
  // with CRLF line endings.
  EXPECT_EQ(ShowFile("party.seq"),
            "[Music]\r\n\r\n[Track1]\r\n|0\r\n[Track2]\r\n|0\r\n[Track3]\r\n|0\r\n");
  EXPECT_EQ(Status(), "Salva show......");
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "party");
  EXPECT_EQ(List("FileListBox4")->currentItem()->text(), "party.seq");
  EXPECT_EQ(window->selectedShowFile(), env.home / kShowsFolder / "party.seq");

  // Saved again under its name: no question, no name asked.
  Pick("FileListBox3", 0);
  Click("suiButton5");
  Click("BitBtn5");
  EXPECT_TRUE(env.dialogs.questions.empty());
  EXPECT_NE(ShowFile("party.seq").find("stars.ilf|3"), std::string::npos);

  // "Salva come" under the name of another show, in other letters: asked, No writes nothing.
  ASSERT_TRUE(SaveLines(env.home / kShowsFolder / "Other.SEQ", {"old"}).ok());
  env.dialogs.inputs = {QString("OTHER")};
  env.dialogs.answers = {Answer::No};
  Click("BitBtn16");
  EXPECT_EQ(env.dialogs.questions, std::vector<QString>{"Il file esiste già, vuoi sostituirlo?"});
  EXPECT_EQ(ShowFile("Other.SEQ"), "old\r\n");
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "party");
  env.dialogs.inputs = {QString("OTHER")};
  env.dialogs.answers = {Answer::Yes};
  Click("BitBtn16");
  // Yes writes over the existing file under its own spelling, and the show takes the name Other;
  // no OTHER.seq is created.
  EXPECT_NE(ShowFile("Other.SEQ").find("stars.ilf|3"), std::string::npos);
  EXPECT_FALSE(fs::exists(env.home / kShowsFolder / "OTHER.seq"));
  EXPECT_EQ(Status(), "Salva show con nome");
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "Other");

  // A name containing a path is refused, and nothing is written outside the shows folder.
  env.dialogs.inputs = {QString("../out")};
  Click("BitBtn16");
  EXPECT_EQ(Status(), "Nome file non valido");
  EXPECT_FALSE(fs::exists(env.home / "out.seq"));
}

TEST_F(ShowEditor, NewOpenAndClosingAskAboutAChangedShow) {
  env.dialogs.inputs = {QString("party")};
  // New asks for a name, and suiButton7 adds the selected segment to track 1.
  Click("BitBtn4");
  EXPECT_EQ(Status(), "Crea nuovo show.....");
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "party");
  Click("suiButton7");  // intro.sec
  EXPECT_EQ(Track(1), QStringList{"intro.sec|100"});

  // Cancel at the question about the changed show stops New, and the track keeps its line.
  env.dialogs.answers = {Answer::Cancel};
  Click("BitBtn4");
  EXPECT_EQ(env.dialogs.questions.back(), "Lo show è stato modificato, vuoi salvarlo?");
  EXPECT_EQ(Track(1), QStringList{"intro.sec|100"});

  // Yes saves under the show's name, then New goes on.
  env.dialogs.answers = {Answer::Yes};
  env.dialogs.inputs = {QString("Party")};
  Click("BitBtn4");
  EXPECT_EQ(Status(), "File esistente, falso") << "party.seq was just saved";
  EXPECT_NE(ShowFile("party.seq").find("intro.sec|100"), std::string::npos);
  // Once the show is saved, closing raises no question.
  EXPECT_TRUE(window->MayClose());

  // Open the saved show from the list; a typed time counts as a change.
  Pick("FileListBox4", 0);
  Click("BitBtn17");
  EXPECT_EQ(Track(1), QStringList{"intro.sec|100"});
  QTableView* grid = Grid(1);
  const QModelIndex time = grid->model()->index(0, 1);
  DoubleClick(grid, time);
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "12x5");
  env.dialogs.answers = {Answer::Cancel};
  // Cancel at the closing question keeps the window open; No lets it close without saving.
  EXPECT_FALSE(window->MayClose());
  EXPECT_EQ(Track(1), QStringList{"intro.sec|125"}) << "digits only";
  env.dialogs.answers = {Answer::No};
  EXPECT_TRUE(window->MayClose());
}

TEST_F(ShowEditor, AFrameListDroppedOnTrack2GoesThereAndRowsDragWithinTheirTrack) {
  // A click on a list item selects it: no drag starts on a press.
  Pick("FileListBox3", 1);
  EXPECT_EQ(List("FileListBox3")->currentItem()->text(), "waves.ilf");
  EXPECT_EQ(control<QLabel>("Label5")->text(), QString::fromStdString(
      std::to_string(fs::file_size(env.home / kShowFrameListsFolder / "waves.ilf")) + " Byte"));

  Drop(ListDrag("FileListBox3", 0).get(), 2, -1);
  Drop(ListDrag("FileListBox3", 1).get(), 2, -1);
  Drop(ListDrag("FileListBox2", 0).get(), 2, 0);
  EXPECT_EQ(Track(2), (QStringList{"stars.ilf|3", "waves.ilf|2", "intro.sec|100"}));
  // Drops go to the track under the pointer, not to the track being edited.
  EXPECT_EQ(Track(1), QStringList{"|0"}) << "the edited track is not the target of a drop";
  // The picture of a frame list's first frame, of a segment's first row.
  for (int row : {0, 2}) {
    // Column 2 holds a picture for frame list and segment lines alike.
    EXPECT_FALSE(Grid(2)->model()->index(row, 2).data(Qt::DecorationRole).isNull()) << row;
  }

  // The last row dragged onto the first; a row of another track is not taken.
  Drop(RowDrag(2, 2).get(), 2, 0);
  EXPECT_EQ(Track(2), (QStringList{"intro.sec|100", "stars.ilf|3", "waves.ilf|2"}));
  // A row dragged from track 1 is turned away at drag enter, so it can never be dropped on track
  // 2.
  auto foreign = RowDrag(1, 0);
  QTableView* grid = Grid(2);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, foreign.get(), Qt::LeftButton, {});
  QApplication::sendEvent(grid->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());

  // Double clicks add to the edited track, which a click into a grid chooses.
  QTest::mouseClick(Grid(3)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(control<QWidget>("suiRadioGroup1")->findChildren<QRadioButton*>()[2]->isChecked());
  QListWidget* segments = List("FileListBox2");
  DoubleClick(segments, segments->model()->index(0, 0));
  EXPECT_EQ(Track(3), QStringList{"intro.sec|100"});

  // Insert and remove on the edited track, at its current line.
  control<QLineEdit>("suiEdit2")->setText("7");
  Click("suiButton6");  // waves.ilf, picked first
  EXPECT_EQ(Status(), "Inserisci una linea");
  EXPECT_EQ(Track(3), (QStringList{"waves.ilf|7", "intro.sec|100"}));
  Click("suiButton10");
  EXPECT_EQ(Track(3), (QStringList{"intro.sec|100", "waves.ilf|7"}));
  Click("BitBtn2");
  EXPECT_EQ(Status(), "Cancella una linea");
  EXPECT_EQ(Track(3), QStringList{"intro.sec|100"});
}

TEST_F(ShowEditor, SizesOfFrameListsAndTheirPreview) {
  // 1000 bytes stay in bytes, and 1536 gives 1.5 KB while 2048 gives 2 KB. 1048576 still reads as
  // 1024 KB, while 1049600 reads as 1.00 MB with two decimals. The label shows the text before the
  // parenthesis, and the tooltip shows all of it.
  const std::pair<std::uintmax_t, const char*> sizes[] = {
      {1000, "1000 Byte"},
      {1536, "1.5 KB(1536 Byte)"},
      {2048, "2 KB(2048 Byte)"},
      {1048576, "1024 KB(1048576 Byte)"},
      {1049600, "1.00 MB(1049600 Byte)"},
      {16777217, "16 MB(16777217 Byte)"},
  };
  for (const auto& [size, text] : sizes) {
    const fs::path path = env.home / kShowFrameListsFolder / ("size" + std::to_string(size) + ".ilf");
    { std::ofstream(path) << "x"; }
    fs::resize_file(path, size);
  }
  QListWidget* list = List("FileListBox3");
  // With no answer queued, the search dialog returns nothing and the list is untouched.
  Click("suiButton3");  // no answer given: nothing happens
  // The refresh action reloads the folder, so the resized files appear in the list.
  control<QAction>("AggiornaILF1")->trigger();
  for (const auto& [size, text] : sizes) {
    const auto found = list->findItems("size" + QString::number(size) + ".ilf", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    Pick("FileListBox3", list->row(found.front()));
    EXPECT_EQ(list->toolTip(), text);
    EXPECT_EQ(control<QLabel>("Label5")->text(), QString(text).section('(', 0, 0));
  }

  // The preview, from the check box: frame number and points of each frame in turn.
  env.dialogs.inputs = {QString("STARS")};
  Click("suiButton3");
  EXPECT_EQ(list->currentItem()->text(), "stars.ilf");
  QTest::mouseClick(control<QCheckBox>("suiCheckBox1"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return control<QLabel>("Label6")->text() == "3"; }));
  EXPECT_FALSE(control<QLabel>("Image3")->pixmap().isNull());
  // Searches for a missing frame list, and for INTRO.SEC with suiButton2, each end with a status
  // that nothing was found.
  env.dialogs.inputs = {QString("none")};
  Click("suiButton3");
  EXPECT_EQ(Status(), "Nessuna immagine trovata!");
  env.dialogs.inputs = {QString("INTRO.SEC")};
  Click("suiButton2");
  EXPECT_EQ(Status(), "Nessun segmento trovato!");
}

TEST_F(ShowEditor, TheDeleteKeyAsksAndMovesTheFileToTheTrash) {
  TempFolder data;
  // XDG_DATA_HOME is pointed at a temporary folder, so the trash used is Trash/files inside it.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
  QListWidget* list = List("FileListBox3");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Pick("FileListBox3", 0);
  list->setFocus();
  // With no answer queued, the question is asked and the file stays where it is.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(env.dialogs.questions.back(), "Vuoi spostare nel cestino il file stars.ilf?");
  EXPECT_TRUE(fs::exists(env.home / kShowFrameListsFolder / "stars.ilf"));
  env.dialogs.answers = {Answer::Yes};
  // With Yes, the file moves to the trash, and the list selects the next file.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_FALSE(fs::exists(env.home / kShowFrameListsFolder / "stars.ilf"));
  EXPECT_TRUE(fs::exists(data / "Trash/files/stars.ilf"));
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentItem()->text(), "waves.ilf");
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(ShowEditor, ClosingSaysSoAndADoubleClickOnAShowAsksToPlayIt) {
  ASSERT_TRUE(SaveLines(env.home / kShowsFolder / "a.seq", {"[Music]", ""}).ok());
  // The refresh action lists the new a.seq in the show list.
  control<QAction>("Aggiorna3")->trigger();
  QSignalSpy play(window.get(), &TForm8::playRequested);
  QSignalSpy hidden(window.get(), &TForm8::windowHidden);
  QListWidget* shows = List("FileListBox4");
  // A double click on a show, or the Riproduzione1 action, emits playRequested.
  DoubleClick(shows, shows->model()->index(0, 0));
  EXPECT_EQ(play.count(), 1);
  control<QAction>("Riproduzione1")->trigger();
  EXPECT_EQ(play.count(), 2);
  // Chiudi1 hides the window and emits windowHidden once.
  control<QAction>("Chiudi1")->trigger();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(hidden.count(), 1);

  std::vector<std::string> lines(50, "0");
  Control<QComboBox>(window.get(), "ComboBox3")->setCurrentIndex(9);
  window->WriteConfig(lines);
  EXPECT_EQ((std::vector<std::string>{lines[45], lines[47], lines[49]}),
            (std::vector<std::string>{"3", "128", "9"}));
}

}  // namespace
}  // namespace daved
