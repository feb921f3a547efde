// The frame list builder, headless: drawings picked with real clicks and keys.

#include "convert/ui/frame_list_builder_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "formats/drawing_file.h"
#include "convert_test_services.h"

namespace daved {
namespace {

using testing::Control;
namespace fs = std::filesystem;


// Clicks the centre of the row as the list draws it, so the list's own selection rules run just as
// they would for a user; Control or Shift in keys extends the selection as a Ctrl- or Shift-click
// would.
void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers keys = {}) {
  const QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, rect.center());
}

// A real double click: a click, then the second press that the system reports as double.
void DoubleClickRow(QListWidget* list, int row) {
  ClickRow(list, row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                     list->visualItemRect(list->item(row)).center());
}

class FrameListBuilder : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the window already exists here; it only has to see
  // the files once shown, since showing rereads the folder. The counter gives A, B and C one, two
  // and three points in their single object, and the preview labels later show those counts.
  FrameListBuilder() {
    int points = 1;
    for (const char* name : {"A.ddr", "B.ddr", "C.ddr"}) {
      Drawing drawing(1);
      for (int i = 0; i < points; ++i) drawing[0].push_back({10 * i, 20, kVertex, 1, 0, 0});
      EXPECT_TRUE(SaveDrawing(folder() / name, drawing, 1).ok());
      ++points;
    }
  }
  fs::path folder() const { return env.home / "Drawing"; }
  void Click(const char* name) { QTest::mouseClick(Control<QPushButton>(&window, name), Qt::LeftButton); }
  QListWidget* Files() { return Control<QListWidget>(&window, "FileListBox1"); }
  QListWidget* Chosen() { return Control<QListWidget>(&window, "ListBox1"); }
  QStringList ChosenTexts() {
    QStringList texts;
    for (int i = 0; i < Chosen()->count(); ++i) texts << Chosen()->item(i)->text();
    return texts;
  }
  // Runs the dialog, pressing `key` once it is up.
  int ExecPressing(Qt::Key key) {
    // A zero-delay timer fires only after exec() has started the dialog's own event loop, so the
    // key arrives while the dialog is modal; it is sent to the chosen list and must reach the
    // dialog from there. Using window as the timer's context drops the call if the window is
    // destroyed first.
    QTimer::singleShot(0, &window, [this, key] { QTest::keyClick(Chosen(), key); });
    return window.exec();
  }

  // Declared before window because members are built in declaration order and the window takes
  // env.services.
  testing::ConvertServices env;
  TForm23 window{env.services};
};

TEST_F(FrameListBuilder, AAndBInsertedBeforeCKeepTheirOrder) {
  window.show();
  ASSERT_EQ(Files()->count(), 3) << "the drawings saved before the window was shown";
  // Row 2 is C. As the only entry it is also the chosen list's current row, and the insertion
  // below puts A and B ahead of it in their folder order.
  DoubleClickRow(Files(), 2);
  EXPECT_EQ(ChosenTexts(), QStringList{"C.ddr"}) << "a double click adds";
  ClickRow(Files(), 0);
  ClickRow(Files(), 1, Qt::ControlModifier);
  Click("BitBtn15");  // "Inserisci"
  EXPECT_EQ(ChosenTexts(), (QStringList{"A.ddr", "B.ddr", "C.ddr"}));
  EXPECT_EQ(Chosen()->currentRow(), 0);
  EXPECT_EQ(Control<QLabel>(&window, "Label4")->text(), "1") << "A previewed: one point";
  EXPECT_EQ(Control<QLabel>(&window, "Label3")->text(), "2") << "B, the last file clicked";

  // This choice turns Covers() off, as checked once the dialog closes.
  Control<QRadioButton>(&window, "RadioButton1")->click();  // "Inserisci"
  EXPECT_EQ(ExecPressing(Qt::Key_Return), QDialog::Accepted);
  EXPECT_FALSE(window.Covers());
  // Full paths under the drawings folder, in the chosen list's order.
  EXPECT_EQ(window.ChosenDrawings(),
            (std::vector<fs::path>{folder() / "A.ddr", folder() / "B.ddr", folder() / "C.ddr"}));
}

TEST_F(FrameListBuilder, ButtonsAndKeysEditTheChosenList) {
  window.show();
  // A click on A, then a Shift-click on C, selects all three files.
  ClickRow(Files(), 0);
  ClickRow(Files(), 2, Qt::ShiftModifier);
  Click("BitBtn2");  // "Aggiungi": A, B, C, the last current
  EXPECT_EQ(Chosen()->currentRow(), 2);
  EXPECT_EQ(Control<QLabel>(&window, "Label4")->text(), "3");
  // Moves the current entry, C at row 2, up one place.
  Click("suiButton5");  // "su"
  EXPECT_EQ(ChosenTexts(), (QStringList{"A.ddr", "C.ddr", "B.ddr"}));
  ClickRow(Chosen(), 0);
  // Row 0, A, goes down one place.
  Click("suiButton6");  // "giù"
  EXPECT_EQ(ChosenTexts(), (QStringList{"C.ddr", "A.ddr", "B.ddr"}));
  ClickRow(Chosen(), 2);
  Click("BitBtn1");  // "Rimuovi" the last: the new last is current
  EXPECT_EQ(ChosenTexts(), (QStringList{"C.ddr", "A.ddr"}));
  EXPECT_EQ(Chosen()->currentRow(), 1);
  // Delete removes the current entry, A at row 1.
  QTest::keyClick(Chosen(), Qt::Key_Delete);
  EXPECT_EQ(ChosenTexts(), QStringList{"C.ddr"});
  Click("suiButton1");  // "clear"
  EXPECT_TRUE(ChosenTexts().isEmpty());

  // The pop-ups do what their buttons do.
  ClickRow(Files(), 1);
  // Triggering twice adds B twice, so the chosen list takes duplicates; one removal then leaves a
  // single B.
  Control<QAction>(&window, "Aggiungi1")->trigger();
  Control<QAction>(&window, "Aggiungi1")->trigger();
  Control<QAction>(&window, "Rimuovi1")->trigger();
  EXPECT_EQ(ChosenTexts(), QStringList{"B.ddr"});
}

TEST_F(FrameListBuilder, CancelKeepsTheChoiceAndTheFolderIsRereadWhenShown) {
  window.show();
  ClickRow(Files(), 1);
  Click("BitBtn2");
  EXPECT_TRUE(window.Covers()) << "Cover is chosen at start";
  EXPECT_EQ(ExecPressing(Qt::Key_Escape), QDialog::Rejected);
  EXPECT_EQ(ChosenTexts(), QStringList{"B.ddr"}) << "kept for the next use";

  window.hide();
  // An empty drawing is added while the window is hidden, so showing the window again lists four
  // files.
  ASSERT_TRUE(SaveDrawing(folder() / "0.ddr", Drawing{}, 1).ok());
  window.show();
  ASSERT_EQ(Files()->count(), 4);
  EXPECT_EQ(Files()->currentItem()->text(), "B.ddr") << "the selection survives the reread";
  fs::remove(folder() / "B.ddr");
  // Rereads the folder while the window stays shown.
  Control<QAction>(&window, "Aggiorna1")->trigger();
  EXPECT_EQ(Files()->currentRow(), 0) << "a vanished file gives way to the first";
}

}  // namespace
}  // namespace daved
