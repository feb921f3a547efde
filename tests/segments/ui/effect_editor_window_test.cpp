// The effect editor TForm20 headless, driven by real keys and clicks: its tabs and value boxes,
// the list buttons, the palette and saving the effect file.

#include "segments/ui/effect_editor_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include "formats/file_io.h"
#include "test_support.h"
#include "ui_support.h"

// Failures show texts, not their UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace daved {
namespace {

using testing::Control;
using testing::FileBytes;
using testing::ScriptedDialogs;
using testing::TempFolder;

// Each test builds its own Rig: a scripted dialog source, a temporary home folder and the editor
// window, whose effect files go to the "Effect" folder under that home.
struct Rig {
  // Shown and activated first, because the key clicks below reach only a focused widget in an
  // active window; the wait fails the test if activation never comes.
  Rig() {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  template <typename T = QWidget>
  T* control(const char* name) {
    return Control<T>(&window, name);
  }
  void click(const char* button) {
    auto* b = control<QPushButton>(button);
    // A tab's buttons are clicked on their own tab, as a user would.
    auto* tabs = control<QTabWidget>("PageControl1");
    // Pages of a QTabWidget that are not current are hidden, so the tab holding the button is made
    // current before the click is sent.
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->widget(i)->isAncestorOf(b)) tabs->setCurrentIndex(i);
    }
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Replaces a box's text by typing, as a user would: select all, erase, type, then `end`.
  void type(const char* box, const QString& text, Qt::Key end = Qt::Key_Return) {
    auto* edit = control<QLineEdit>(box);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    if (end != Qt::Key_unknown) QTest::keyClick(edit, end);
  }
  int value(const char* bar) { return control<QSlider>(bar)->value(); }
  QString text(const char* box) { return control<QLineEdit>(box)->text(); }
  // Row texts in display order, captions included; an empty list when nothing has been added.
  QStringList listed() {
    QStringList items;
    auto* list = control<QListWidget>("ListBox1");
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  // -1 when no row is current, as after SetLines.
  int selectedRow() { return control<QListWidget>("ListBox1")->currentRow(); }
  // The click lands on the centre of the item's rectangle in the viewport, so the selection goes
  // through the list's own mouse handling.
  void clickRow(int row) {
    auto* list = control<QListWidget>("ListBox1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  }
  // Arguments are column first, then row, while the model index takes row first. The cell is
  // scrolled into view first, since a cell outside the viewport has a rectangle that no click can
  // reach.
  void clickCell(int column, int row) {
    auto* grid = control<QTableWidget>("suiDrawGrid1");
    grid->scrollTo(grid->model()->index(row, column));
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // The same folder that the window is given below. Tests check that it does not exist to prove
  // that nothing was written.
  std::filesystem::path effects() const { return home / "Effect"; }

  ScriptedDialogs dialogs;
  TempFolder home;
  // Members are built in declaration order, so dialogs and home already exist when the window
  // takes them.
  TForm20 window{dialogs, home / "Effect"};
};

TEST(EffectEditor, OpensWithTenTabsEveryValueAt128AndColour4) {
  Rig rig;
  EXPECT_EQ(rig.window.objectName(), "TForm20");
  EXPECT_EQ(rig.window.windowTitle(), "Modifica Effetto");
  EXPECT_TRUE(rig.window.isModal());
  auto* tabs = rig.control<QTabWidget>("PageControl1");
  const QStringList captions = {"Movimento orizzontale", "Movimento verticale",
                                "Rotazione Orizzontale", "Rotazione Verticale",
                                "Strech Orizzontale",    "Strech Vertical",
                                "Rotazione",             "Slow_draw",
                                "zoom",                  "Colore"};
  ASSERT_EQ(tabs->count(), captions.size());
  for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);
  // Track bars and boxes are paired with an offset of one: TrackBar1 goes with Edit2 and
  // TrackBar16 with Edit17. Edit1 is the effect's name box.
  for (int n = 1; n <= 16; ++n) {
    const std::string bar = "TrackBar" + std::to_string(n);
    const std::string box = "Edit" + std::to_string(n + 1);
    EXPECT_EQ(rig.control<QSlider>(bar.c_str())->maximum(), 255);
    EXPECT_EQ(rig.value(bar.c_str()), 128);
    EXPECT_EQ(rig.text(box.c_str()), "128");
  }
  EXPECT_EQ(rig.text("Edit1"), "MyEffect1");
  EXPECT_EQ(rig.control<QPushButton>("Button25")->text(), "&Ok");
  EXPECT_EQ(rig.control<QPushButton>("Button26")->text(), "&Cancella");
  // The palette starts on the cell at column 0, row 4, and Label34 shows that cell's colour, 4.
  auto* grid = rig.control<QTableWidget>("suiDrawGrid1");
  EXPECT_EQ(grid->currentColumn(), 0);
  EXPECT_EQ(grid->currentRow(), 4);
  EXPECT_EQ(rig.control<QLabel>("Label34")->text(), "4");

  // It fits a 1366 x 768 laptop screen with a task bar.
  const QSize frame = rig.window.frameGeometry().size().expandedTo(rig.window.size());
  EXPECT_LE(frame.width(), 1366);
  EXPECT_LE(frame.height(), 728);
}

TEST(EffectEditor, AValueBoxTakesDigitsOnlyAndEnterCommitsItWithoutSaving) {
  Rig rig;
  // 300 is above the bars' maximum of 255, so the box returns to the bar's current value instead
  // of changing the bar.
  rig.type("Edit2", "300");  // out of range: back to the track bar's value
  EXPECT_EQ(rig.text("Edit2"), "128");
  EXPECT_EQ(rig.value("TrackBar1"), 128);
  rig.type("Edit2", "");  // empty: the same
  EXPECT_EQ(rig.text("Edit2"), "128");

  // Only the digits 6 and 4 are kept, so the box reads "64" and Return moves TrackBar1 to 64.
  rig.type("Edit2", "a6b4c");  // letters never appear
  EXPECT_EQ(rig.value("TrackBar1"), 64);
  EXPECT_EQ(rig.text("Edit2"), "64");

  // Pasting: digits come in, letters do not.
  QGuiApplication::clipboard()->setText("42");
  // This empties Edit3 without committing it, so the pastes below add to an empty box.
  rig.type("Edit3", "", Qt::Key_unknown);
  QTest::keyClick(rig.control<QLineEdit>("Edit3"), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(rig.text("Edit3"), "42");
  // A paste that holds a letter is refused as a whole. The text stays "42", not "4242" with the
  // letters dropped.
  QGuiApplication::clipboard()->setText("4x2");
  QTest::keyClick(rig.control<QLineEdit>("Edit3"), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(rig.text("Edit3"), "42");
  // The keypad Enter commits the box just as Return does.
  QTest::keyClick(rig.control<QLineEdit>("Edit3"), Qt::Key_Enter);
  EXPECT_EQ(rig.value("TrackBar2"), 42);

  // Leaving a box commits it too.
  rig.type("Edit17", "7", Qt::Key_unknown);
  // Moving focus away from Edit17 is enough to send 7 to its bar, TrackBar16.
  rig.control<QLineEdit>("Edit1")->setFocus();
  EXPECT_EQ(rig.value("TrackBar16"), 7);

  // Enter pressed no button: still open, nothing listed or written.
  EXPECT_TRUE(rig.window.isVisible());
  EXPECT_TRUE(rig.listed().isEmpty());
  EXPECT_FALSE(std::filesystem::exists(rig.effects()));

  // A track bar shows its value in its box and its label.
  rig.control<QSlider>("TrackBar5")->setValue(200);
  EXPECT_EQ(rig.text("Edit6"), "200");
}

TEST(EffectEditor, AggiungiAppendsAndInserisciGoesBeforeTheSelectionOrAtTheTop) {
  Rig rig;
  // Aggiungi_hb appends an "hb" line that takes TrackBar1's value, 64, and selects the new row.
  rig.type("Edit2", "64");
  rig.click("Aggiungi_hb");
  EXPECT_EQ(rig.listed(), QStringList{"hb:64(horizontal move)"});
  EXPECT_EQ(rig.selectedRow(), 0);
  // Edit10 feeds the third of the rotate line's three values, so the "ro" line ends in 5.
  rig.type("Edit10", "5");
  rig.click("Aggiungi_ro");
  // With row 1 (the "ro" line) selected, Inserisci_co puts the "co" line at index 1, pushes "ro"
  // down, and selects the new line.
  rig.clickRow(1);
  rig.click("Inserisci_co");
  EXPECT_EQ(rig.listed(),
            (QStringList{"hb:64(horizontal move)", "co:128(color)", "ro:128,128,5(rotate)"}));
  EXPECT_EQ(rig.selectedRow(), 1);

  // Lines handed in are listed with their captions and nothing selected: Inserisci goes on top.
  rig.window.SetLines({"zoom:1,2,3", "vr:9"});
  EXPECT_EQ(rig.listed(), (QStringList{"zoom:1,2,3(zoom)", "vr:9(vertical rotate)"}));
  EXPECT_EQ(rig.selectedRow(), -1);
  // With no selection, which is row -1, Inserisci puts its line at row 0.
  rig.click("Inserisci_vb");
  EXPECT_EQ(rig.listed().front(), "vb:128(vertical move)");
  EXPECT_EQ(rig.selectedRow(), 0);

  // The list buttons.
  rig.click("Button22");  // Giu
  EXPECT_EQ(rig.listed()[1], "vb:128(vertical move)");
  EXPECT_EQ(rig.selectedRow(), 1);
  rig.click("Button21");  // Su
  EXPECT_EQ(rig.selectedRow(), 0);
  // Removing row 0 leaves the line that moved up into row 0 selected.
  rig.click("Button23");  // Rimuovi
  EXPECT_EQ(rig.listed(), (QStringList{"zoom:1,2,3(zoom)", "vr:9(vertical rotate)"}));
  EXPECT_EQ(rig.selectedRow(), 0);
  rig.click("Button24");  // Cancella
  EXPECT_TRUE(rig.listed().isEmpty());
}

TEST(EffectEditor, SelezioneTakesThePaletteColourIntoSlowDraw) {
  Rig rig;
  // The cell at column 2, row 5 holds colour 133, as Label34 shows.
  rig.clickCell(2, 5);  // 133
  EXPECT_EQ(rig.control<QLabel>("Label34")->text(), "133");
  // Button1 copies the palette colour into TrackBar10. After another cell is picked, Button2
  // copies its colour, 9, into TrackBar11.
  rig.click("Button1");
  rig.clickCell(0, 9);
  rig.click("Button2");
  EXPECT_EQ(rig.value("TrackBar10"), 133);
  EXPECT_EQ(rig.text("Edit11"), "133");
  EXPECT_EQ(rig.value("TrackBar11"), 9);
  // Edit13 belongs to TrackBar12, the third value of the "sd" line, which gives "sd:133,9,255".
  rig.type("Edit13", "255");
  rig.click("Aggiungi_sd");
  EXPECT_EQ(rig.listed(), QStringList{"sd:133,9,255(slow draw)"});
}

TEST(EffectEditor, OkSavesTestEctUnderItsOwnNameAndHandsTheEffectBack) {
  Rig rig;
  rig.window.SetLines({"hb:64", "co:0"});
  // No Return is pressed here, so clicking Ok must commit the name itself.
  rig.type("Edit1", "Test.ECT", Qt::Key_unknown);
  rig.click("Button25");
  EXPECT_EQ(rig.window.result(), QDialog::Accepted);
  EXPECT_FALSE(rig.window.isVisible());
  // The file keeps the name as typed, "Test.ECT", but the EffectName line ends in lower-case
  // ".ect". Captions are stripped, and each line, the last one included, ends in CRLF.
  EXPECT_EQ(FileBytes(rig.effects() / "Test.ECT"), "EffectName=Test.ect\r\nhb:64\r\nco:0\r\n");
  // After saving, the name box shows the name without its extension.
  EXPECT_EQ(rig.text("Edit1"), "Test");
  EXPECT_EQ(rig.window.Lines(), (std::vector<std::string>{"hb:64", "co:0"}));
  EXPECT_EQ(rig.window.EffectName(), "Test.ect");
  EXPECT_EQ(rig.window.SavedFile(), rig.effects() / "Test.ECT");
  // The file did not exist yet, so no replace question was asked.
  EXPECT_TRUE(rig.dialogs.questions.empty());
}

TEST(EffectEditor, AnExistingFileInAnyLetterCaseIsReplacedOnlyOnYes) {
  Rig rig;
  std::filesystem::create_directories(rig.effects());
  // The existing file is lower case, while the name typed below is "Test". The two names match
  // only if case is ignored.
  const auto old = rig.effects() / "test.ect";
  ASSERT_TRUE(SaveLines(old, {"EffectName=test.ect", "vb:1"}).ok());
  const std::string before = FileBytes(old);
  rig.window.SetLines({"hb:64"});
  rig.type("Edit1", "Test", Qt::Key_unknown);

  // The answer list is scripted before the click, because the question is asked during the click.
  rig.dialogs.answers = {Answer::No};  // declined: open, nothing written, nothing lost
  rig.click("Button25");
  ASSERT_EQ(rig.dialogs.questions, std::vector<QString>{"此效果已存在,你要替换吗?"});
  EXPECT_TRUE(rig.window.isVisible());
  EXPECT_NE(rig.window.result(), QDialog::Accepted);
  EXPECT_EQ(FileBytes(old), before);
  EXPECT_EQ(rig.listed(), QStringList{"hb:64(horizontal move)"});

  rig.dialogs.answers = {Answer::Yes};
  rig.click("Button25");
  EXPECT_EQ(rig.window.result(), QDialog::Accepted);
  // The old path is rewritten with the new name line and lines. A directory count of one shows
  // that no second, differently cased file appeared beside it.
  EXPECT_EQ(FileBytes(old), "EffectName=Test.ect\r\nhb:64\r\n");
  EXPECT_EQ(rig.window.SavedFile(), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.effects()), {}), 1);
}

TEST(EffectEditor, ANameItCannotSaveOrAFailedWriteIsShownAndTheWindowStaysOpen) {
  Rig rig;
  rig.window.SetLines({"hb:64"});
  // The names are empty, a parent step, a backslash, and an extension with no name. Each one gives
  // one message and keeps the window open.
  for (const QString& name : {QString(""), QString("../x"), QString("a\\b"), QString(".ect")}) {
    rig.type("Edit1", name, Qt::Key_unknown);
    rig.click("Button25");
    EXPECT_TRUE(rig.window.isVisible()) << name.toStdString();
  }
  // The first message, which belongs to the empty name, differs from the messages for the others.
  EXPECT_EQ(rig.dialogs.messages.front(), "请输入文件名");
  EXPECT_EQ(rig.dialogs.messages.size(), 4u);
  // None of the refused names created the Effect folder.
  EXPECT_FALSE(std::filesystem::exists(rig.effects()));

  // A folder named "busy.ect" stands where the file would go, so the write fails.
  std::filesystem::create_directories(rig.effects() / "busy.ect");  // a folder in the way
  rig.type("Edit1", "busy", Qt::Key_unknown);
  rig.click("Button25");
  EXPECT_TRUE(rig.window.isVisible());
  EXPECT_TRUE(rig.dialogs.messages.back().startsWith("Impossibile salvare"));
  EXPECT_EQ(rig.listed(), QStringList{"hb:64(horizontal move)"});
}

TEST(EffectEditor, EscCancelsWithoutWriting) {
  Rig rig;
  rig.window.SetLines({"hb:64"});
  // Escape rejects the dialog even while focus is in a text box.
  QTest::keyClick(rig.control<QLineEdit>("Edit1"), Qt::Key_Escape);
  EXPECT_EQ(rig.window.result(), QDialog::Rejected);
  EXPECT_FALSE(rig.window.isVisible());
  EXPECT_FALSE(std::filesystem::exists(rig.effects()));
}

}  // namespace
}  // namespace daved
