// The frame pages beside the drawing editor's canvas, headless: real clicks on the thumbnails,
// the page arrows and the buttons; file dialogs answered by the test.

#include "editor/ui/frame_pages_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <iterator>

#include "convert/conversions.h"
#include "editor/ui/drawing_editor_window.h"
#include "formats/drawing_file.h"
#include "formats/ilda_file.h"
#include "model/palette.h"
#include "output/devices/simulated_controller_bus.h"
#include "editor_services.h"
#include "test_support.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;
using testing::ScriptedDialogs;
using testing::TempFolder;

// Builds the editor services with grid 50 by 50, point spacing 20 and polygon sides 6, makes a
// Frames folder in the test's home for the frame lists, then builds the editor window and shows
// it. Tests reach the panel through this window's named children and answer its dialogs through
// the scripted dialogs.
struct Rig : testing::EditorServices {
  Rig() {
    // The configuration lines are set before TForm1 is constructed from services, so the window is
    // built with these values.
    config[5] = "50";  // grid spacing
    config[7] = "50";
    config[9] = "20";  // point spacing
    config[11] = "6";  // polygon sides
    // frames() builds every list path inside this folder, so the saves and opens below have a
    // place to go.
    std::filesystem::create_directories(home.path() / "Frames");
    window = std::make_unique<TForm1>(services);
    window->show();
    // Waits only until the window is exposed on screen, not until it is active, before the tests
    // send clicks to it.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  template <typename T = QWidget>
  T* control(const char* name) {
    return Control<T>(window.get(), name);
  }
  QString text(const char* label) { return control<QLabel>(label)->text(); }
  void click(const char* button) {
    QPushButton* b = control<QPushButton>(button);
    // A failed ASSERT in this helper only returns from click(), so the test goes on, but the
    // failure names the button that was hidden, for example one on a page not shown.
    ASSERT_TRUE(b->isVisible()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Thumbnail slots count from 0 on the page shown and map to labels from Image2, so slot 0 is
  // Image2 and slot 23 is Image25.
  void clickThumbnail(int slot) {
    const QByteArray name = "Image" + QByteArray::number(slot + 2);
    QLabel* image = control<QLabel>(name.constData());
    ASSERT_TRUE(image->isVisible()) << name.constData();
    QTest::mouseClick(image, Qt::LeftButton);
  }
  QImage thumbnail(int slot) {
    const QByteArray name = "Image" + QByteArray::number(slot + 2);
    return control<QLabel>(name.constData())->pixmap().toImage();
  }
  bool shown(int slot) {
    const QByteArray name = "Image" + QByteArray::number(slot + 2);
    return control<QLabel>(name.constData())->isVisible();
  }
  // "Rettangolo 4P" with a spacing longer than the sides: corners (100, 100) to (300, 200).
  void drawRectangle() {
    QLineEdit* spacing = control<QLineEdit>("Edit2");
    spacing->clear();
    QTest::keyClicks(spacing, "400");
    QTest::keyClick(spacing, Qt::Key_Return);
    click("suiButton17");
    QTest::mouseClick(control<QLabel>("Image90"), Qt::LeftButton, {}, {100, 100});
    QTest::mouseClick(control<QLabel>("Image90"), Qt::LeftButton, {}, {300, 200});
  }
  // The panel is found as a child of the editor window by its object name, so pages() reads the
  // same frames the buttons change.
  const FramePages& pages() { return control<FramePagesPanel>("FramePagesPanel")->pages(); }
  std::filesystem::path frames(const char* name) { return home.path() / "Frames" / name; }

  std::unique_ptr<TForm1> window;
};

// Only one pixel is sampled: the centre of the 64 by 64 thumbnail, which must be pure red.
bool IsMarked(const QImage& thumbnail) {
  return thumbnail.pixelColor(32, 32) == QColor(255, 0, 0);  // a hatch line crosses the centre
}

// Looks for any white pixel in the top-left 16 by 12 corner, where the frame number is expected.
bool HasWhiteNumber(const QImage& thumbnail) {
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (thumbnail.pixelColor(x, y) == QColor(Qt::white)) return true;
    }
  }
  return false;
}

// Label26 holds the list's file name, Label30 the frame count, Label32 the selected frame's number
// (0 when none is selected), Label41 the current page and Label40 the page count.
TEST(FramePagesPanel, StartsWith24EmptyNumberedThumbnailsAndTheChineseHints) {
  Rig rig;
  EXPECT_EQ(rig.text("Label26"), "NewImage.ilf");
  EXPECT_EQ(rig.text("Label30"), "24");
  EXPECT_EQ(rig.text("Label32"), "0");
  EXPECT_EQ(rig.text("Label41"), "1");
  EXPECT_EQ(rig.text("Label40"), "1");
  for (int slot = 0; slot < 24; ++slot) {
    EXPECT_TRUE(rig.shown(slot)) << slot;
    EXPECT_EQ(rig.thumbnail(slot).size(), QSize(64, 64));
  }
  EXPECT_TRUE(HasWhiteNumber(rig.thumbnail(0)));
  EXPECT_FALSE(IsMarked(rig.thumbnail(0)));
  // fromUtf8 reads the literal's bytes as UTF-8, so the tooltip text must match them exactly.
  EXPECT_EQ(rig.control<QPushButton>("suiButton4")->toolTip(), QString::fromUtf8("打开动画文件"));
  EXPECT_EQ(rig.control<QPushButton>("suiButton10")->toolTip(), QString::fromUtf8("保存动画文件"));
  EXPECT_EQ(rig.control<QPushButton>("suiButton11")->toolTip(), QString::fromUtf8("另存动画文件"));
  // Each pair holds a button's object name and its expected caption; the loop checks nine buttons.
  for (const auto& [name, caption] :
       {std::pair{"suiButton1", "Nuovo"}, {"suiButton4", "Apri"}, {"suiButton10", "Salva"},
        {"suiButton11", "Salva con nome"}, {"suiButton7", "Aggiungi"},
        {"suiButton8", "Inserisci"}, {"suiButton9", "Rimuovi"},
        {"suiButton6", "Invia a Drawing"}, {"suiButton5", "Prendi da Drawing"}}) {
    EXPECT_EQ(rig.control<QPushButton>(name)->text(), caption);
  }
}

// Frame numbers count from 1, so slot 4 on page one shows 5. Label36 shows 0 because the frame has
// no points, and the mark leaves slot 4 when slot 7 is clicked.
TEST(FramePagesPanel, ClickingAThumbnailMovesTheMarkAndShowsItsNumber) {
  Rig rig;
  rig.clickThumbnail(4);
  EXPECT_EQ(rig.text("Label32"), "5");
  EXPECT_EQ(rig.text("Label36"), "0");
  EXPECT_TRUE(IsMarked(rig.thumbnail(4)));
  rig.clickThumbnail(7);
  EXPECT_EQ(rig.text("Label32"), "8");
  EXPECT_FALSE(IsMarked(rig.thumbnail(4)));
  EXPECT_TRUE(IsMarked(rig.thumbnail(7)));
}

// A page holds 24 frames, so frame 25 makes a second page that shows it alone in slot 0.
// suiButton3 moves to the next page and suiButton2 to the previous one, and neither goes past the
// ends.
TEST(FramePagesPanel, The25thFrameMakesPageTwoAndRemovingItReturnsToPageOne) {
  Rig rig;
  rig.click("suiButton7");  // "Aggiungi"
  EXPECT_EQ(rig.text("Label30"), "25");
  EXPECT_EQ(rig.text("Label40"), "2");
  EXPECT_EQ(rig.text("Label41"), "1");
  rig.click("suiButton3");
  EXPECT_EQ(rig.text("Label41"), "2");
  EXPECT_TRUE(rig.shown(0));
  for (int slot = 1; slot < 24; ++slot) EXPECT_FALSE(rig.shown(slot)) << slot;
  rig.click("suiButton3");  // no third page
  EXPECT_EQ(rig.text("Label41"), "2");

  // On page two, slot 0 is frame 25. Removing it selects the new last frame, 24, and the panel
  // returns to page one with slot 23 marked.
  rig.clickThumbnail(0);
  EXPECT_EQ(rig.text("Label32"), "25");
  rig.click("suiButton9");  // "Rimuovi"
  EXPECT_EQ(rig.text("Label30"), "24");
  EXPECT_EQ(rig.text("Label40"), "1");
  EXPECT_EQ(rig.text("Label41"), "1");
  EXPECT_EQ(rig.text("Label32"), "24");  // the new last frame
  EXPECT_TRUE(rig.shown(23));
  EXPECT_TRUE(IsMarked(rig.thumbnail(23)));
  rig.click("suiButton2");  // no page before the first
  EXPECT_EQ(rig.text("Label41"), "1");
}

// The rectangle is first taken into frame 2 (slot 1). Inserting then puts an empty frame at that
// place, so selection number 2 shows 0 points and the rectangle moves on to index 2.
TEST(FramePagesPanel, InsertPutsAnEmptyFrameBeforeTheSelectedOne) {
  Rig rig;
  rig.drawRectangle();
  rig.clickThumbnail(1);
  rig.click("suiButton5");  // "Prendi da Drawing"
  rig.click("suiButton8");  // "Inserisci"
  EXPECT_EQ(rig.text("Label30"), "25");
  EXPECT_EQ(rig.text("Label32"), "2");
  EXPECT_EQ(rig.text("Label36"), "0");
  EXPECT_EQ(rig.pages().frames()[2].size(), 1u);  // the rectangle moved on by one
}

// The first "Prendi da Drawing" comes before any thumbnail is clicked and must leave the frames
// alone.
TEST(FramePagesPanel, TakeFromDrawingAndSendToDrawingCarryTheCanvasBothWays) {
  Rig rig;
  rig.click("suiButton5");  // nothing selected: nothing happens
  rig.drawRectangle();
  ASSERT_EQ(rig.text("Label6"), "5");
  rig.clickThumbnail(2);
  rig.click("suiButton5");
  EXPECT_EQ(rig.text("Label36"), "5");
  // The frame stores half the canvas coordinates: canvas corners (100, 100) and (300, 200) become
  // (50, 50) and (150, 100). Only the first point's last field is 1.
  const Drawing expected = {{{50, 50, kVertex, 4, 0, 1},
                             {50, 100, kVertex, 4, 0, 0},
                             {150, 100, kVertex, 4, 0, 0},
                             {150, 50, kVertex, 4, 0, 0},
                             {50, 50, kVertex, 4, 0, 0}}};
  EXPECT_EQ(rig.pages().frames()[2], expected);
  // The rectangle's left side in the thumbnail, in colour 4; the frame is still marked.
  const Rgb green = PaletteColour(4);
  const QImage picture = rig.thumbnail(2);
  EXPECT_EQ(picture.pixelColor(12, 18), QColor(green.r, green.g, green.b));
  EXPECT_TRUE(IsMarked(picture));

  // A second edit, then the frame back onto the canvas: no undo step, not modified anew.
  rig.click("suiButton13");  // "Punti"
  QTest::mouseClick(rig.control<QLabel>("Image90"), Qt::LeftButton, {}, {400, 400});
  ASSERT_EQ(rig.window->document().drawing.size(), 2u);
  // Clearing modified by hand and noting the history position lets the next checks show that
  // "Invia a Drawing" sets neither.
  rig.window->document().modified = false;
  const int position = rig.window->document().history().position();
  rig.click("suiButton6");  // "Invia a Drawing"
  // The canvas is replaced by the frame converted back, so the added dot is gone and the point
  // count returns to 5.
  EXPECT_EQ(rig.window->document().drawing, FrameToCanvas(expected));
  EXPECT_EQ(rig.text("Label6"), "5");
  EXPECT_EQ(rig.window->document().history().position(), position);
  EXPECT_FALSE(rig.window->document().modified);
  // Undo goes back by the history: to the rectangle alone, as after the first edit.
  rig.click("TornaIndietro");
  EXPECT_EQ(rig.window->document().drawing, FrameToCanvas(expected));
  EXPECT_EQ(rig.text("Label6"), "5");
}

TEST(FramePagesPanel, SaveAsksForANameOnceAndOpenReadsTheListBack) {
  Rig rig;
  rig.drawRectangle();
  rig.clickThumbnail(0);
  rig.click("suiButton5");
  // std::nullopt stands for the dialog being cancelled: the name stays NewImage.ilf and no file is
  // written.
  rig.dialogs.inputs.push_back(std::nullopt);  // the save dialog cancelled
  rig.click("suiButton10");
  EXPECT_EQ(rig.text("Label26"), "NewImage.ilf");
  EXPECT_FALSE(std::filesystem::exists(rig.frames("anim.ilf")));
  rig.dialogs.inputs.push_back(QString::fromStdString(rig.frames("anim.ilf").string()));
  rig.click("suiButton10");
  EXPECT_EQ(rig.text("Label26"), "anim.ilf");
  FrameList saved;
  ASSERT_TRUE(LoadFrameList(rig.frames("anim.ilf"), saved).ok());
  EXPECT_EQ(saved, rig.pages().frames());
  rig.click("suiButton10");  // a named list is saved without a dialog
  EXPECT_TRUE(rig.dialogs.inputs.empty());

  // "Nuovo" brings back the unnamed list with no selection and an empty first frame, so the open
  // that follows must restore everything from the file.
  rig.click("suiButton1");  // "Nuovo"
  EXPECT_EQ(rig.text("Label26"), "NewImage.ilf");
  EXPECT_EQ(rig.text("Label32"), "0");
  EXPECT_TRUE(rig.pages().frames()[0].empty());

  rig.dialogs.inputs.push_back(QString::fromStdString(rig.frames("anim.ilf").string()));
  rig.click("suiButton4");  // "Apri"
  EXPECT_EQ(rig.text("Label26"), "anim.ilf");
  EXPECT_EQ(rig.pages().frames(), saved);
  // No message was shown, so the open read the file without an error.
  EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST(FramePagesPanel, AChangedAnimationIsOfferedForSavingBeforeNewOpenAndClosing) {
  Rig rig;
  rig.click("suiButton7");  // "Aggiungi": 25 frames
  const FrameList changed = rig.pages().frames();
  rig.dialogs.inputs.push_back(QString::fromStdString(rig.frames("other.ilf").string()));

  // Cancel keeps everything: the frames, the name, the open dialog not shown, the window open.
  rig.dialogs.answers = {Answer::Cancel, Answer::Cancel, Answer::Cancel};
  rig.click("suiButton1");
  rig.click("suiButton4");
  EXPECT_FALSE(rig.window->close());
  EXPECT_EQ(rig.dialogs.questions,
            (std::vector<QString>(3, QString::fromUtf8(kAnimationQuestion))));
  EXPECT_EQ(rig.pages().frames(), changed);
  EXPECT_EQ(rig.text("Label30"), "25");
  EXPECT_EQ(rig.dialogs.inputs.size(), 1u);
  EXPECT_TRUE(rig.window->isVisible());
  EXPECT_EQ(rig.window->modalResult(), ModalResult::Cancel);

  // Yes saves first, then "Nuovo" goes on.
  rig.dialogs.inputs = {QString::fromStdString(rig.frames("kept.ilf").string())};
  rig.dialogs.answers = {Answer::Yes};
  rig.click("suiButton1");
  FrameList saved;
  ASSERT_TRUE(LoadFrameList(rig.frames("kept.ilf"), saved).ok());
  EXPECT_EQ(saved, changed);
  EXPECT_EQ(rig.text("Label30"), "24");

  // Unchanged frames close without a question; changed ones answered No close as well.
  const std::size_t asked = rig.dialogs.questions.size();
  // The list is unchanged right after "Nuovo", so close asks nothing. After a frame is added,
  // close asks once, and No lets it close anyway.
  EXPECT_TRUE(rig.window->close());
  EXPECT_EQ(rig.dialogs.questions.size(), asked);
  rig.window->show();
  rig.click("suiButton7");
  rig.dialogs.answers = {Answer::No};
  EXPECT_TRUE(rig.window->close());
  EXPECT_EQ(rig.dialogs.questions.size(), asked + 1);
}

TEST(FramePagesPanel, SavingOverAnExistingFrameListAsksFirst) {
  Rig rig;
  rig.click("suiButton7");
  const std::filesystem::path there = rig.frames("there.ilf");
  { std::ofstream(there, std::ios::binary) << "old"; }
  const QString thereName = QString::fromStdString(there.string());
  // Both a first "Salva" of an unnamed list and "Salva con nome" ask for a name and then ask
  // before replacing. With No, the bytes "old" and the name NewImage.ilf stay.
  for (const char* save : {"suiButton10", "suiButton11"}) {  // a new list's "Salva" asks a name
    rig.dialogs.inputs = {thereName};
    rig.dialogs.answers = {Answer::No};
    rig.click(save);
    EXPECT_EQ(rig.dialogs.questions.back(), QString::fromUtf8(kReplaceFileQuestion)) << save;
    EXPECT_EQ(testing::FileBytes(there), "old") << save;
    EXPECT_EQ(rig.text("Label26"), "NewImage.ilf") << save;
  }
  rig.dialogs.inputs = {thereName};
  rig.dialogs.answers = {Answer::Yes};
  rig.click("suiButton11");
  EXPECT_EQ(rig.text("Label26"), "there.ilf");
  FrameList saved;
  ASSERT_TRUE(LoadFrameList(there, saved).ok());
  EXPECT_EQ(saved.size(), 25u);
}

// The Rig starts on page two with frame 25 selected, so the checks after the failed open show that
// name, count, page and selection are all unchanged.
TEST(FramePagesPanel, ABadFrameListIsReportedAndChangesNothing) {
  Rig rig;
  rig.click("suiButton7");
  rig.click("suiButton3");
  rig.clickThumbnail(0);
  {
    std::ofstream out(rig.frames("bad.ilf"), std::ios::binary);
    // The point line has x where a number is expected, so the list cannot be read.
    out << "[DrawingList]\r\nDrawingName=0\r\n1,x,2,4,0,128|\r\n";
  }
  rig.dialogs.inputs.push_back(QString::fromStdString(rig.frames("bad.ilf").string()));
  rig.click("suiButton4");
  ASSERT_EQ(rig.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig.text("Label26"), "NewImage.ilf");
  EXPECT_EQ(rig.text("Label30"), "25");
  EXPECT_EQ(rig.text("Label41"), "2");
  EXPECT_EQ(rig.text("Label32"), "25");
}

// The test ILDA file is turned into 19 frames, saved as a frame list and opened through the panel.
// 19 frames fit on one page, so slots 0 to 18 are shown and slot 19 is hidden.
TEST(FramePagesPanel, AnAnimationFromARealIldaFileOpensFrameByFrame) {
  Rig rig;
  TILDAimage image;
  ASSERT_TRUE(LoadIlda(testing::TestData("ilda/barney.ild"), image).ok());
  const FrameList barney = IldaToFrames(image);
  ASSERT_EQ(barney.size(), 19u);
  ASSERT_TRUE(SaveFrameList(rig.frames("barney.ilf"), barney).ok());

  rig.dialogs.inputs.push_back(QString::fromStdString(rig.frames("barney.ilf").string()));
  rig.click("suiButton4");
  EXPECT_EQ(rig.text("Label26"), "barney.ilf");
  EXPECT_EQ(rig.text("Label30"), "19");
  EXPECT_EQ(rig.text("Label40"), "1");
  EXPECT_TRUE(rig.shown(18));
  EXPECT_FALSE(rig.shown(19));
  rig.clickThumbnail(18);
  EXPECT_EQ(rig.text("Label32"), "19");
  EXPECT_EQ(rig.text("Label36"), QString::number(CountPoints(barney[18])));
  // Something of the figure is drawn besides the number and the mark.
  const QImage picture = rig.thumbnail(18);
  int lit = 0;
  // Rows from 12 down skip the number corner that HasWhiteNumber scans, and pixels that are black
  // or mark red are not counted, so only the figure's pixels add to lit.
  for (int y = 12; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c != QColor(Qt::black) && c != QColor(255, 0, 0)) ++lit;
    }
  }
  EXPECT_GT(lit, 50);
}

}  // namespace
}  // namespace daved
