// The converter and its ILD to ilf step, headless: real clicks on controls found by their
// designer names, dialogs answered by script.

#include "convert/ui/converter_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <sstream>

#include "convert/conversions.h"
#include "convert/name_lists.h"
#include "convert/ui/file_list_box.h"
#include "convert/ui/frame_list_builder_window.h"
#include "convert/ui/ild_to_ilf_window.h"
#include "convert_test_services.h"
#include "formats/drawing_file.h"
#include "formats/ilda_file.h"

#ifdef DAVED_TEST_CLI
#include "app/cli.h"
#endif

namespace daved {
namespace {

using testing::Control;
using testing::FileBytes;
namespace fs = std::filesystem;

// A horizontal line at y 40 whose points are 2 apart starting at x 10.
Drawing Line(int points) {
  Object line;
  for (int i = 0; i < points; ++i) line.push_back({10 + 2 * i, 40, kVertex, 1, 0, 0});
  return {line};
}

TILDAimage Frames(int count) {
  TILDAimage image;
  for (int i = 0; i < count; ++i) {
    TILDAframe frame;
    // Frame i sits at y = 10 * i - 60, so frames differ, and only each frame's first point has 1
    // in the last field.
    for (int p = 0; p < 10; ++p) frame.points.push_back({-50 + 2 * p, 10 * i - 60, 0, 3, 0, p == 0});
    image.frames.push_back(frame);
  }
  return image;
}

// Clicks the centre of the row's rectangle in the viewport; keys lets a test hold Ctrl or Shift.
void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers keys = {}) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                    list->visualItemRect(list->item(row)).center());
}

class Converter : public ::testing::Test {
 protected:
  Converter() {
    // The converter reaches the ILD to ilf window through this list, which holds pointers to
    // members declared before it.
    windows = {&converter, &ildToIlf};
    converter.SetWindows(windows);
    converter.show();
  }
  fs::path Home(const std::string& relative) const { return env.home / relative; }
  void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
  QPushButton* Button(const char* name) { return Control<QPushButton>(&converter, name); }
  QListWidget* List(const char* name) { return Control<QListWidget>(&converter, name); }
  QString Message() { return Control<QLabel>(&converter, "Label18")->text(); }
  QStringList Texts(const char* name) {
    QStringList texts;
    for (int i = 0; i < List(name)->count(); ++i) texts << List(name)->item(i)->text();
    return texts;
  }
  // Rereads the folder lists, so files written by the test itself appear.
  void Refresh() { Click("suiButton17"); }
  // Puts the drawings into the drawing list, one "Aggiungi" each.
  void ListDrawings(const std::vector<std::string>& names) {
    Refresh();
    for (const std::string& name : names) {
      const std::vector<std::string> files = Drawings();
      // A name not in the list yields the list size as row, which the check below stops on.
      const int row = int(std::find(files.begin(), files.end(), name) - files.begin());
      ASSERT_LT(row, List("FileListBox1")->count()) << name;
      ClickRow(List("FileListBox1"), row);
      Click("BitBtn2");
    }
  }
  const std::vector<std::string> Drawings() {
    return static_cast<FileListBox*>(List("FileListBox1"))->names();
  }
  // Runs "Lista frame <--ILDA" on the ILDA file at `row`, pressing `button` in TForm22.
  void IldaToFrameList(int row, const char* button, std::function<void()> before = {}) {
    Refresh();
    ClickRow(List("FileListBox3"), row);
    // The zero-delay timer is queued before the click because the click does not return until
    // TForm22 is answered; it fires during that wait, runs before, then presses button.
    QTimer::singleShot(0, &ildToIlf, [this, button, before] {
      if (before) before();
      QTest::mouseClick(Control<QPushButton>(&ildToIlf, button), Qt::LeftButton);
    });
    Click("suiButton7");
  }

  // Declared first, so the services exist before the two windows built from them.
  testing::ConvertServices env;
  TForm9 converter{env.services};
  TForm22 ildToIlf{env.services};
  std::vector<QWidget*> windows;
};

TEST_F(Converter, ThreeDrawingsOneMissingMakeTwoFramesAndNoKeepsTheOldFile) {
  ASSERT_TRUE(SaveDrawing(Home("Drawing/a.ddr"), Line(2), 1).ok());
  ASSERT_TRUE(SaveDrawing(Home("Drawing/b.ddr"), Line(3), 1).ok());
  ASSERT_TRUE(SaveDrawing(Home("Drawing/c.ddr"), Drawing{}, 1).ok());  // an empty drawing
  ListDrawings({"a.ddr", "b.ddr", "c.ddr"});
  EXPECT_EQ(Texts("ListBox1"), (QStringList{"a.ddr", "b.ddr", "c.ddr"}));
  // b.ddr stays in the list after its file is removed, so the conversion meets a missing drawing.
  fs::remove(Home("Drawing/b.ddr"));

  // The spaces are trimmed and .ilf added, giving show.ilf.
  Control<QLineEdit>(&converter, "suiEdit1")->setText("  show ");
  Click("suiButton4");  // "Converti in Frame list"
  FrameList frames;
  ASSERT_TRUE(LoadFrameList(Home("Frames/show.ilf"), frames).ok());
  EXPECT_EQ(frames.size(), 2u) << "the missing drawing is skipped";
  EXPECT_EQ(Texts("FileListBox2"), QStringList{"show.ilf"});

  const std::string before = FileBytes(Home("Frames/show.ilf"));
  // The scripted No answers the replace question, so the file must keep its bytes.
  env.dialogs.answers = {Answer::No};
  Click("suiButton4");
  EXPECT_EQ(env.dialogs.questions.back(), "Frame list have exists,Replace it?");
  EXPECT_EQ(FileBytes(Home("Frames/show.ilf")), before) << "No writes nothing";

  // "Converti in ILDA": the empty drawing still makes a frame, one blank point at the centre.
  Click("suiButton9");
  TILDAimage image;
  ASSERT_TRUE(LoadIlda(Home("ILDAimage/NewImage.ild"), image).ok());
  ASSERT_EQ(image.frames.size(), 2u);
  EXPECT_EQ(image.frames[1].points.size(), 1u);
  EXPECT_EQ(Texts("FileListBox3"), QStringList{"NewImage.ild"});

  Control<QLineEdit>(&converter, "suiEdit3")->setText("../x");
  // The slash makes the name invalid; the message goes to the label, not to a dialog.
  Click("suiButton9");
  EXPECT_EQ(Message(), "Nome file non valido");
}

TEST_F(Converter, MergesTenAndFiveFramesFirstFileFirst) {
  ASSERT_TRUE(SaveIlda(Home("ILDAimage/ten.ild"), Frames(10)).ok());
  ASSERT_TRUE(SaveIlda(Home("ILDAimage/five.ild"), Frames(5)).ok());
  Refresh();
  // Clicking a row and pressing the add button, and double-clicking a row, both append to ListBox2
  // in the order done.
  ClickRow(List("FileListBox3"), 1);  // ten (files are sorted: five, ten)
  Click("suiButton10");
  ClickRow(List("FileListBox3"), 0);
  QTest::mouseDClick(List("FileListBox3")->viewport(), Qt::LeftButton, {},
                     List("FileListBox3")->visualItemRect(List("FileListBox3")->item(0)).center());
  EXPECT_EQ(Texts("ListBox2"), (QStringList{"ten.ild", "five.ild"}));
  // The size label stays empty until a row in ListBox2 is selected.
  EXPECT_EQ(Control<QLabel>(&converter, "Label15")->text(), "");
  ClickRow(List("ListBox2"), 0);
  EXPECT_TRUE(Control<QLabel>(&converter, "Label15")->text().endsWith("KB"));

  Control<QLineEdit>(&converter, "suiEdit4")->setText("all");
  Click("suiButton16");  // "Unisci file"
  TILDAimage merged;
  ASSERT_TRUE(LoadIlda(Home("ILDAimage/all.ild"), merged).ok());
  ASSERT_EQ(merged.frames.size(), 15u);
  EXPECT_EQ(merged.frames[9].points, Frames(10).frames[9].points);

  ClickRow(List("ListBox2"), 1);
  Click("suiButton11");  // "Rimuovi"
  EXPECT_EQ(Texts("ListBox2"), QStringList{"ten.ild"});
  // After the removal the remaining entry stays current, as RemoveCurrent does in the name list
  // rules.
  EXPECT_EQ(List("ListBox2")->currentRow(), 0) << "one entry stays current";
}

TEST_F(Converter, FireBecomesAFrameListAndNumberedDrawingsAsTheCommandLineMakesThem) {
  ASSERT_TRUE(SaveIlda(Home("ILDAimage/fire.ild"), Frames(3)).ok());
  // The slider is set before Ok; the command-line comparison below shows the written files do not
  // change for it.
  IldaToFrameList(0, "Ok", [this] { Control<QSlider>(&ildToIlf, "TrackBar1")->setValue(3); });
  ASSERT_TRUE(fs::exists(Home("Frames/fire.ilf")));
  EXPECT_EQ(Texts("ListBox1"),
            (QStringList{"fire_Frames_00001.ddr", "fire_Frames_00002.ddr", "fire_Frames_00003.ddr"}));
  EXPECT_EQ(Texts("FileListBox2"), QStringList{"fire.ilf"});
  EXPECT_EQ(Drawings().size(), 3u) << "the drawing files are reread";

#ifdef DAVED_TEST_CLI
  // The same conversion on the command line, without reduction: the threshold was not applied.
  std::ostringstream out, err;
  const fs::path cli = env.home / "cli";
  const std::string in = Home("ILDAimage/fire.ild").string(), ilf = (cli / "fire.ilf").string();
  const std::string ddr = (cli / "ddr").string();
  fs::create_directories(cli);
  const char* argv[] = {"daved", "convert", in.c_str(), ilf.c_str(), "--ddr-folder", ddr.c_str()};
  ASSERT_EQ(RunCommandLine(6, argv, out, err), 0) << err.str();
  EXPECT_EQ(FileBytes(cli / "fire.ilf"), FileBytes(Home("Frames/fire.ilf")));
  EXPECT_EQ(FileBytes(cli / "ddr/fire_Frames_00002.ddr"), FileBytes(Home("Drawing/fire_Frames_00002.ddr")));
#endif

  // Again, answering No to replacing the frame list: nothing happens.
  const std::string before = FileBytes(Home("Frames/fire.ilf"));
  env.dialogs.answers = {Answer::No};
  ClickRow(List("FileListBox3"), 0);
  // No timer is queued here, so the replace question comes before TForm22 would need answering,
  // and No ends the action.
  Click("suiButton7");
  EXPECT_EQ(env.dialogs.questions.back(), "Frame list have exists,Replace it?");
  EXPECT_EQ(FileBytes(Home("Frames/fire.ilf")), before);
}

TEST_F(Converter, CancellaInIldToIlfWritesNothing) {
  ASSERT_TRUE(SaveIlda(Home("ILDAimage/fire.ild"), Frames(3)).ok());
  // Cancella leaves no frame list, no drawings, and nothing added to the drawing list.
  IldaToFrameList(0, "Cancella");
  EXPECT_FALSE(fs::exists(Home("Frames/fire.ilf")));
  EXPECT_TRUE(FilesInFolder(Home("Drawing"), ".ddr").empty());
  EXPECT_TRUE(Texts("ListBox1").isEmpty());
}

TEST_F(Converter, ReductionInIldToIlfIsWhatOkWrites) {
  TILDAimage image;
  image.frames.resize(45);
  for (auto& frame : image.frames) {
    // Every point is 2 apart on x, so threshold 5 cuts a frame to its first point.
    for (int p = 0; p < 10; ++p) frame.points.push_back({2 * p, 0, 0, 1, 0, 0});
  }
  ASSERT_TRUE(SaveIlda(Home("ILDAimage/line.ild"), image).ok());
  IldaToFrameList(0, "Ok", [this] {
    EXPECT_EQ(Control<QLabel>(&ildToIlf, "PageLabel")->text(), "Page 0/2");
    EXPECT_EQ(Control<QLabel>(&ildToIlf, "Label49")->text(), "line.ilf");
    Control<QSlider>(&ildToIlf, "TrackBar1")->setValue(5);
    EXPECT_EQ(Control<QLabel>(&ildToIlf, "Label43")->text(), "5");
    // Three presses with three pages end on page 2, not beyond: slot 5 shows frame 44 and slot 6
    // shows nothing.
    QTest::mouseClick(Control<QPushButton>(&ildToIlf, "BitBtn1"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(&ildToIlf, "BitBtn1"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(&ildToIlf, "BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(Control<QLabel>(&ildToIlf, "PageLabel")->text(), "Page 2/2");
    EXPECT_EQ(Control<QLabel>(&ildToIlf, "IndexLabel5")->text(), "44");
    EXPECT_EQ(Control<QLabel>(&ildToIlf, "CountLabel6")->text(), "") << "no frame 45";
    // Clicking Image5 selects slot 5, frame 44, so RiduciQuesto reduces that frame alone.
    QTest::mouseClick(Control<QLabel>(&ildToIlf, "Image5"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(&ildToIlf, "RiduciQuesto"), Qt::LeftButton);
    EXPECT_EQ(Control<QLabel>(&ildToIlf, "CountLabel5")->text(), "1");
    // Unchecking this box means Ok writes no ddr files.
    Control<QCheckBox>(&ildToIlf, "CheckBox1")->setChecked(false);
  });
  FrameList frames;
  ASSERT_TRUE(LoadFrameList(Home("Frames/line.ilf"), frames).ok());
  ASSERT_EQ(frames.size(), 45u);
  // Only frame 44 was reduced; frame 43 keeps its ten points.
  EXPECT_EQ(frames[44][0].size(), 1u);
  EXPECT_EQ(frames[43][0].size(), 10u);
  EXPECT_TRUE(Texts("ListBox1").isEmpty()) << "no drawings without \"Crea files ddr\"";
}

TEST_F(Converter, ExpandAsksOnceBeforeReplacingAndRefusesADamagedList) {
  ASSERT_TRUE(SaveFrameList(Home("Frames/anim.ilf"), FrameList{Line(2), Line(3), Line(4)}).ok());
  ASSERT_TRUE(SaveDrawing(Home("Drawing/anim_Frames_00002.ddr"), Line(9), 1).ok());
  const std::string old = FileBytes(Home("Drawing/anim_Frames_00002.ddr"));
  converter.hide();
  converter.show();
  static_cast<FileListBox*>(List("FileListBox2"))->Refresh();
  ClickRow(List("FileListBox2"), 0);
  env.dialogs.answers = {Answer::No};
  Click("suiButton2");  // "Espandi la frame list"
  // One question naming the first existing drawing is asked before writing anything, and No leaves
  // the old file and the list unchanged.
  EXPECT_EQ(env.dialogs.questions.back(), "Il file esiste già, vuoi sostituirlo?\nanim_Frames_00002.ddr");
  EXPECT_EQ(FileBytes(Home("Drawing/anim_Frames_00002.ddr")), old);
  EXPECT_TRUE(Texts("ListBox1").isEmpty());

  env.dialogs.answers = {Answer::Yes};
  Click("suiButton2");
  EXPECT_EQ(Texts("ListBox1").size(), 3);
  EXPECT_NE(FileBytes(Home("Drawing/anim_Frames_00002.ddr")), old);
  // With Yes all three drawings are written, the existing one replaced, and the count reported in
  // the label.
  EXPECT_EQ(Message(), "3 disegni scritti");

  // The third line has x in a number field, so the file cannot be read as a frame list.
  std::ofstream(Home("Frames/bad.ilf"), std::ios::binary) << "[DrawingList]\r\nDrawingName=0\r\n1,x,0,0,0,128|\r\n";
  static_cast<FileListBox*>(List("FileListBox2"))->RefreshSelecting("bad.ilf");
  Click("suiButton2");
  ASSERT_FALSE(env.dialogs.messages.empty());
  // The message names the file and the failing line, and the list is refused before any drawing is
  // written.
  EXPECT_TRUE(env.dialogs.messages.back().startsWith("bad.ilf, riga 3: ")) << env.dialogs.messages.back().toStdString();
  EXPECT_FALSE(fs::exists(Home("Drawing/bad_Frames_00001.ddr")));
}

TEST_F(Converter, DeleteAsksAndMovesTheFileToTheTrash) {
  testing::TempFolder data;
  // Pointing XDG_DATA_HOME at a temporary folder sends the trash to data/Trash/files, the
  // freedesktop trash layout, instead of the user's trash.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
  ASSERT_TRUE(SaveDrawing(Home("Drawing/a.ddr"), Line(2), 1).ok());
  ASSERT_TRUE(SaveDrawing(Home("Drawing/b.ddr"), Line(2), 1).ok());
  Refresh();
  ClickRow(List("FileListBox1"), 0);
  env.dialogs.answers = {Answer::No};
  // The Delete key on the list asks first; No leaves the file.
  QTest::keyClick(List("FileListBox1"), Qt::Key_Delete);
  EXPECT_EQ(env.dialogs.questions.back(), "Vuoi spostare nel cestino il file a.ddr?");
  EXPECT_TRUE(fs::exists(Home("Drawing/a.ddr")));

  env.dialogs.answers = {Answer::Yes};
  QTest::keyClick(List("FileListBox1"), Qt::Key_Delete);
  EXPECT_FALSE(fs::exists(Home("Drawing/a.ddr")));
  EXPECT_TRUE(fs::exists(data / "Trash/files/a.ddr"));
  EXPECT_EQ(Texts("FileListBox1"), QStringList{"b.ddr"});
  // After the deletion the neighbouring file takes the selection.
  EXPECT_EQ(List("FileListBox1")->currentRow(), 0) << "the neighbour is selected";
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(Converter, FindsAndIldaPreview) {
  ASSERT_TRUE(SaveDrawing(Home("Drawing/Star.ddr"), Line(4), 1).ok());
  ASSERT_TRUE(SaveDrawing(Home("Drawing/a.ddr"), Line(2), 1).ok());
  ASSERT_TRUE(SaveIlda(Home("ILDAimage/fire.ild"), Frames(3)).ok());
  Refresh();
  // The typed name is trimmed and matched ignoring case, so " star " finds Star.ddr, and Label29
  // shows its 4 points.
  env.dialogs.inputs = {QString(" star ")};
  Click("suiButton1");  // "Trova disegno"
  EXPECT_EQ(List("FileListBox1")->currentItem()->text(), "Star.ddr");
  EXPECT_EQ(Control<QLabel>(&converter, "Label29")->text(), "4");
  // The extension is added case-sensitively, so the search is for star.DDR.ddr, which does not
  // exist.
  env.dialogs.inputs = {QString("star.DDR")};
  Click("suiButton1");
  EXPECT_EQ(Message(), "Nessun disegno!") << "star.DDR.ddr is not there";
  env.dialogs.inputs = {QString("none")};
  Click("suiButton3");
  EXPECT_EQ(Message(), "Nessuna immagine!");

  ClickRow(List("FileListBox3"), 0);
  Control<QCheckBox>(&converter, "suiCheckBox1")->click();
  // The timer slot is called directly twice instead of waiting on a real timer; afterwards Label6
  // shows the 10 points of a frame.
  for (int tick = 0; tick < 2; ++tick) converter.Timer3Timer();
  EXPECT_EQ(Control<QLabel>(&converter, "Label6")->text(), "10");
  EXPECT_TRUE(Control<QLabel>(&converter, "Label5")->text().endsWith(" Byte"));
}

// Every window of the converter fits a 1366 x 768 laptop screen, with room for a task bar.
TEST_F(Converter, WindowsFitALaptopScreen) {
  TForm23 builder(env.services);
  for (QWidget* window : {static_cast<QWidget*>(&converter), static_cast<QWidget*>(&ildToIlf),
                          static_cast<QWidget*>(&builder)}) {
    SCOPED_TRACE(window->objectName().toStdString());
    window->show();
    // Offscreen the frame may be no larger than the window, so the larger of the two sizes is
    // checked.
    const QSize frame = window->frameGeometry().size().expandedTo(window->size());
    EXPECT_LE(frame.width(), 1366);
    // 768 - 40 leaves 40 pixels of the screen height for a task bar.
    EXPECT_LE(frame.height(), 768 - 40);
    // The minimum size hint is checked too, so a layout cannot force the window taller than the
    // limit.
    EXPECT_LE(window->minimumSizeHint().height(), 768 - 40);
  }
}

}  // namespace
}  // namespace daved
