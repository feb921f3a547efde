// The text window, headless: opened from the editor, driven with real clicks and keys, the font
// chosen through a scripted font dialog.

#include "text/ui/text_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

#include "editor/ui/drawing_editor_window.h"
#include "../../editor/ui/editor_services.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;

// Builds the editor and a text window over the shared test services. The editor learns both
// windows through SetWindows before it is shown, and the text window stays hidden until a test or
// the editor shows it.
struct Rig : testing::EditorServices {
  Rig() {
    editor = std::make_unique<TForm1>(services);
    text = std::make_unique<TForm6>(services, *editor);
    editor->SetWindows({editor.get(), text.get()});
    editor->show();
  }
  template <typename T = QWidget>
  T* control(const char* name) {
    // Looks up only inside the text window. A missing or mistyped name fails the test and gives
    // null.
    return Control<T>(text.get(), name);
  }
  void click(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
  // Focus goes to the memo first so the keys arrive as real typing through its key handling, while
  // setText replaces the whole text at once.
  void type(const QString& keys) {
    auto* memo = control<QPlainTextEdit>("suiMemo1");
    memo->setFocus();
    QTest::keyClicks(memo, keys);
  }
  void setText(const QString& lines) { control<QPlainTextEdit>("suiMemo1")->setPlainText(lines); }
  // Label6 holds the preview's point count. A label that is not a number reads as 0, as
  // QString::toInt does.
  int points() { return control<QLabel>("Label6")->text().toInt(); }
  QString editorMessage() { return Control<QLabel>(editor.get(), "Label1")->text(); }

  std::unique_ptr<TForm1> editor;
  std::unique_ptr<TForm6> text;
};

TEST(TextWindow, OpensFromTheEditorMenuAndTheTKey) {
  Rig rig;
  // The menu action is checked as enabled before it is triggered, so a disabled item fails here
  // rather than silently opening nothing.
  auto* item = Control<QAction>(rig.editor.get(), "Scrivitesto1");
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  EXPECT_TRUE(rig.text->isVisible());
  EXPECT_EQ(rig.editorMessage(), "(T) Testo: Importa testo...");
  rig.text->hide();
  // After hiding, the T key on the editor must show the same window again, with a shorter editor
  // message than the menu gives.
  QTest::keyClick(rig.editor.get(), Qt::Key_T);
  EXPECT_TRUE(rig.text->isVisible());
  EXPECT_EQ(rig.editorMessage(), "(T) Testo...");
  EXPECT_TRUE(Control<QAction>(rig.editor.get(), "Modificatesto1")->isEnabled());
}

TEST(TextWindow, HasEveryControlAndFitsALaptopScreen) {
  Rig rig;
  for (const char* name :
       {"suiMemo1", "TrackBar2", "Label10", "Label7", "suiTrackBar1", "Label9", "Label18",
        "suiTrackBar2", "Label19", "suiTrackBar3", "Label25", "TrackBar1", "Label4",
        "suiCheckBox1", "suiCheckBox2", "BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "Image1",
        "Label6", "ToolButton1", "ToolButton5", "ToolButton9", "ToolButton3", "ToolButton10",
        "ToolButton8", "ToolButton2", "TrackBar3", "Label36", "TrackBar4", "Label37", "TrackBar5",
        "Label38", "CheckBox1", "Image2", "Label40", "PanelAuto", "PanelMagenta"}) {
    // Each missing designer name is reported on its own through the streamed name, so one run
    // lists all absent controls.
    EXPECT_NE(rig.text->findChild<QObject*>(name), nullptr) << name;
  }
  EXPECT_EQ(rig.text->windowTitle(), "Text Edit & Play");
  // The caption is checked exactly as the window spells it.
  EXPECT_EQ(rig.control<QPushButton>("PanelMagenta")->text(), "Megenta");
  rig.text->show();
  // frameGeometry includes the window frame, so the whole window must fit within a 1366 by 768
  // screen less a 40 pixel task bar.
  const QSize size = rig.text->frameGeometry().size();
  EXPECT_LE(size.width(), 1366);
  EXPECT_LE(size.height(), 768 - 40);  // a task bar keeps some
}

TEST(TextWindow, TypingAndTrackBarsRebuildThePreview) {
  Rig rig;
  rig.text->show();
  const int initial = rig.points();
  EXPECT_GT(initial, 0);  // "Text" at the start
  rig.type("ab");
  const int typed = rig.points();
  EXPECT_GT(typed, initial);
  // insertPlainText adds text without key events, as an input method commits it. A non-Latin
  // character must still add points.
  rig.control<QPlainTextEdit>("suiMemo1")->insertPlainText(QString::fromUtf8("字"));  // an input method
  EXPECT_GT(rig.points(), typed);
  auto* width = rig.control<QSlider>("TrackBar2");
  // Moving the slider must update both of its labels at once.
  width->setValue(8);
  EXPECT_EQ(rig.control<QLabel>("Label10")->text(), "8");
  EXPECT_EQ(rig.control<QLabel>("Label7")->text(), "32");
  // Whitespace-only lines produce no points at all.
  rig.setText("   \n ");
  EXPECT_EQ(rig.points(), 0);
  // Without automatic preview only "Anteprima" rebuilds.
  QTest::mouseClick(rig.control<QCheckBox>("suiCheckBox1"), Qt::LeftButton);
  // With automatic preview off, the count stays at the blank text's 0 until BitBtn2 rebuilds it.
  rig.setText("Text");
  EXPECT_EQ(rig.points(), 0);
  rig.click("BitBtn2");
  EXPECT_GT(rig.points(), 0);
}

TEST(TextWindow, EnterInTheMemoIsANewLineAndEscCloses) {
  Rig rig;
  rig.text->show();
  auto* memo = rig.control<QPlainTextEdit>("suiMemo1");
  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  // Return must insert a line break in the memo rather than act as a default button, giving the
  // two lines "Text" and "ab".
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "ab");
  EXPECT_EQ(rig.text->Lines(), (QStringList{"Text", "ab"}));
  EXPECT_TRUE(rig.text->isVisible());
  // Escape hides the window and sends nothing to the editor's drawing.
  QTest::keyClick(memo, Qt::Key_Escape);
  EXPECT_FALSE(rig.text->isVisible());
  EXPECT_TRUE(rig.editor->document().drawing.empty());
}

TEST(TextWindow, OkSelectsTheTextInTheEditorInOneUndoStep) {
  Rig rig;
  rig.text->show();
  rig.setText("Tex");
  rig.editor->document().colour = 6;
  // The recorded step holds the empty drawing, so a single Undo after OK proves that OK added
  // exactly one step.
  rig.editor->document().RecordUndoStep();  // the empty drawing, to go back to
  rig.click("BitBtn3");
  EXPECT_FALSE(rig.text->isVisible());
  const Drawing& drawing = rig.editor->document().drawing;
  // "Tex" gives one object per letter: three.
  ASSERT_EQ(drawing.size(), 3u);
  for (const Object& object : drawing) {
    ASSERT_FALSE(object.empty());
    for (const Point& p : object) {
      EXPECT_EQ(p.state, kStateSelected);
      EXPECT_EQ(p.colour, 6);
    }
  }
  EXPECT_FALSE(rig.editor->document().selection.empty());
  EXPECT_EQ(rig.editorMessage(), "Select object");
  ASSERT_TRUE(rig.editor->document().Undo());
  EXPECT_TRUE(rig.editor->document().drawing.empty());
}

TEST(TextWindow, OkOnBlanksSendsNothing) {
  Rig rig;
  rig.text->show();
  rig.setText("  ");
  rig.click("BitBtn3");
  EXPECT_TRUE(rig.editor->document().drawing.empty());
  // Blank text must leave the undo history empty as well as the drawing.
  EXPECT_EQ(rig.editor->document().history().size(), 0u);
}

TEST(TextWindow, TheFontDialogChoosesTheFontAndCancelKeepsIt) {
  Rig rig;
  rig.text->show();
  EXPECT_EQ(rig.text->Font(), FontChoice{});
  // The font queue is empty, so the scripted dialog answers as cancelled and the default font
  // stays.
  rig.click("BitBtn1");  // cancelled
  EXPECT_EQ(rig.text->Font(), FontChoice{});
  QFont dejaVu("DejaVu Sans");
  dejaVu.setPointSize(12);
  // The queued font answers the next dialog, and its 12 point size must come back as pixelEm 16
  // for both the choice and the glyphs.
  rig.dialogs.fonts.push_back(dejaVu);
  rig.click("BitBtn1");
  EXPECT_EQ(rig.text->Font().family, "DejaVu Sans");
  EXPECT_EQ(rig.text->Font().pixelEm, 16);
  ASSERT_TRUE(rig.text->Glyphs());
  EXPECT_EQ(rig.text->Glyphs()->Reference(), EmReference(16));
}

TEST(TextWindow, WidthSizingIsTheSharedSetting) {
  Rig rig;
  // The shared setting is set before the window is built, so the checkbox must start checked from
  // it. Clicking must write 0 back to the shared value and to the window's own settings.
  rig.output.settings.text_width_sizing = 1;
  TForm6 window(rig.services, *rig.editor);
  auto* sizing = Control<QCheckBox>(&window, "suiCheckBox2");
  EXPECT_TRUE(sizing->isChecked());
  window.show();
  QTest::mouseClick(sizing, Qt::LeftButton);
  EXPECT_EQ(rig.output.settings.text_width_sizing.load(), 0);
  EXPECT_FALSE(window.Settings().width_sizing);
}

}  // namespace
}  // namespace daved
