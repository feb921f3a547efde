// The segment editor window, headless: real clicks on its buttons, grid, thumbnails and panels,
// with the drawing editor and the frame list builder beside it.

#include "segments/ui/segment_editor_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "convert/ui/frame_list_builder_window.h"
#include "editor/file_commands.h"
#include "editor/ui/drawing_editor_window.h"
#include "segments/ui/effect_editor_window.h"
#include "editor/ui/editor_services.h"
#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "segments/play_rows.h"
#include "output/output_sender.h"
#include "segments/segment_player.h"

namespace daved {
namespace {

using testing::Control;
using testing::FileBytes;
namespace fs = std::filesystem;

// A drawing text line used as filler in many tests: points end with '|', and each has six
// comma-separated fields.
const std::string kX = "10,20,0,1,0,128|";

class SegmentEditor : public ::testing::Test {
 protected:
  // The controller is chosen before the window exists, so every write the window sends goes to
  // that device on the simulated bus. The five library folders are created so that the windows can
  // list and write into them.
  SegmentEditor() {
    env.output.targets.SetCurrentController("ezusb-0");
    for (const char* folder : {"Drawing", "Section", "Frames", "Effect", "EffectLIST"}) {
      fs::create_directories(env.home / folder);
    }
    window = std::make_unique<TForm5>(env.services);
    // The segment editor is handed the drawing editor, the frame list builder and the effect
    // editor. Menu actions that open them work only because of this; Modifica2 is enabled on that
    // account.
    window->SetWindows({window.get(), &editor, &builder, &effectEditor});
  }
  // The segment window goes first, while the windows it was handed still exist.
  ~SegmentEditor() override { window.reset(); }

  template <typename T = QWidget>
  T* control(const char* name) {
    return Control<T>(window.get(), name);
  }
  void Click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
  void Trigger(const char* item) { control<QAction>(item)->trigger(); }
  QString Status() { return control<QLabel>("Label18")->text(); }
  QTableView* Grid() { return control<QTableView>("suiStringGrid1"); }
  QString Cell(int row, int column) {
    return Grid()->model()->index(row, column).data().toString();
  }
  // Opens a segment file through "Apri ".
  void OpenSegment(const fs::path& path) {
    env.dialogs.inputs.push_back(QString::fromStdString(path.string()));
    Click("BitBtn17");
  }
  fs::path WriteSegment(const char* name, const std::vector<std::string>& drawings,
                        const std::vector<RowCells>& rows) {
    const fs::path path = env.home / "Section" / name;
    EXPECT_TRUE(SaveSegment(path, {rows, drawings, {}}).ok());
    return path;
  }

  // Fifty "0" configuration entries. An unpaced simulation, with every write kept, lets the play
  // test compare the packets sent.
  testing::EditorServices env{std::vector<std::string>(50, "0"),
                              {.paced = false, .keep_writes = true}};
  TForm1 editor{env.services};
  TForm23 builder{env.services};
  TForm20 effectEditor{env.dialogs, env.home / "Effect"};
  std::unique_ptr<TForm5> window;
};

TEST_F(SegmentEditor, StartsAsANewSegmentAndFitsALaptopScreen) {
  window->show();
  // expandedTo keeps the larger of the frame size and the window size. The minimum size hint is
  // also checked, so the layout cannot force the window taller than 728.
  const QSize frame = window->frameGeometry().size().expandedTo(window->size());
  EXPECT_LE(frame.width(), 1366);
  EXPECT_LE(frame.height(), 768 - 40);
  EXPECT_LE(window->minimumSizeHint().height(), 768 - 40);

  EXPECT_EQ(window->windowTitle(), "Modifica segmento");
  EXPECT_EQ(Status(), "Lettore multimediale non trovato") << "the test services play no music";
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "NewSection");
  EXPECT_TRUE(control<QLineEdit>("suiEdit1")->isReadOnly());
  EXPECT_EQ(control<QLineEdit>("suiEdit2")->text(), "100");
  EXPECT_EQ(control<QLabel>("Label1")->text(), "neweffect.ecl");
  // A new segment starts in colour mode 257; the Rnd2 panel test changes it to 259.
  EXPECT_EQ(control<QLabel>("Label50")->text(), "257");
  // Thumbnail pages hold 20 slots. Page 1 runs from slot 0 in Label70 to slot 19 in Label89, and
  // even a new segment counts two pages.
  EXPECT_EQ(control<QLabel>("Label19")->text(), "1/2");
  ASSERT_EQ(Grid()->model()->columnCount(), 19);
  QStringList headers;
  for (int c = 0; c < 19; ++c) headers << Grid()->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{"Numeri", "Tempo", "Effetto", "colore", "Foto", "E", "F", "G",
                                  "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R"}));
  // A new segment starts with one row: an empty number, a time of 500, an empty effect and colour
  // 0.
  EXPECT_EQ((QStringList{Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3)}),
            (QStringList{"", "500", "", "0"}));
  EXPECT_EQ(control<QLabel>("Label70")->text(), "0");
  EXPECT_EQ(control<QLabel>("Label89")->text(), "19");
  EXPECT_TRUE(control<QPushButton>("BitBtn2")->text() == "Rimuovi");
  EXPECT_EQ(control<QAction>("Salvasegmentoconnome1")->text(), "Salva segmento con nome((&A)");
  EXPECT_EQ(control<QAction>("AggiungioInseriscidisegno1")->text(),
            "Aggiungi o Inserisci  disegno");
  EXPECT_EQ(control<QAction>("Rimuovi2")->text(), "Rimuovi ");
  EXPECT_FALSE(control<QAction>("Aggiornadisegno1")->isEnabled()) << "does nothing";
  EXPECT_TRUE(control<QAction>("Modifica2")->isEnabled()) << "the drawing editor is there";
  EXPECT_FALSE(control<QAction>("Modificaveloce1")->isEnabled()) << "no quick play window here";
}

TEST_F(SegmentEditor, Rnd2PanelSetsTheSegmentColourModeAndIsTheOnlyOneLowered) {
  window->show();
  Click("PanelRnd2");
  EXPECT_EQ(control<QLabel>("Label50")->text(), "259");
  // The setting is shared with the output side, so its atomic value is read here.
  EXPECT_EQ(env.output.settings.segment_colour_mode.load(), 259);
  EXPECT_EQ(env.output.settings.show_colour_mode.load(), kColourModeAuto) << "only the segment's";
  // Checked is the lowered look, and exactly one of the buttons named "Panel..." carries it.
  for (QPushButton* panel : window->findChildren<QPushButton*>(QRegularExpression("^Panel"))) {
    EXPECT_EQ(panel->isChecked(), panel->objectName() == "PanelRnd2")
        << panel->objectName().toStdString();
  }
  // New rows take the mode.
  Click("suiButton2");
  EXPECT_EQ(Cell(0, 3), "259");
  EXPECT_EQ(Cell(0, 0), "0");
  EXPECT_EQ(Cell(0, 1), "100");
  EXPECT_EQ(Cell(0, 2), "null");
}

TEST_F(SegmentEditor, RowButtonsAndATypedCellThatIsRefused) {
  // The file holds three drawings and two rows, so the thumbnails Image3 to Image5 show slots 0 to
  // 2.
  OpenSegment(WriteSegment("rows.sec", {kX, kX, kX}, {{"0", "5", "a", "1"}, {"1", "6", "b", "2"}}));
  ASSERT_EQ(control<QLineEdit>("suiEdit1")->text(), "rows.sec");
  window->show();
  Grid()->setCurrentIndex(Grid()->model()->index(1, 0));
  QTest::mouseClick(control<QLabel>("Image5"), Qt::LeftButton);  // drawing 2
  // The row is inserted at the current row, 1, with drawing 2; the old row 1 moves down to 2.
  Click("suiButton7");                                           // "Inserisci un segmento"
  EXPECT_EQ(Status(), "Inserisci riga");
  EXPECT_EQ(Grid()->model()->rowCount(), 3);
  EXPECT_EQ(Cell(1, 0), "2");
  EXPECT_EQ(Cell(1, 2), "b") << "no effect selected: the moved row's effect stays";
  // Moving the row up keeps it current, which Rimuovi then relies on: it deletes the current row,
  // taking the count from 3 to 2.
  Click("suiButton3");  // "Su"
  EXPECT_EQ(Cell(0, 0), "2");
  EXPECT_EQ(Grid()->currentIndex().row(), 0);
  Click("BitBtn2");  // "Rimuovi"
  EXPECT_EQ(Status(), "Cancella riga");
  EXPECT_EQ(Grid()->model()->rowCount(), 2);

  // Typing "a|b" into "Effetto" would break the file: refused, the cell keeps its text.
  const QModelIndex effect = Grid()->model()->index(0, 2);
  Grid()->setCurrentIndex(effect);
  // F2 opens the cell's editor and focuses it, so focusWidget returns the editor box. Ctrl+A
  // selects the old text so that the typing replaces it.
  QTest::keyClick(Grid(), Qt::Key_F2);
  QWidget* editorBox = Grid()->focusWidget();
  ASSERT_NE(editorBox, nullptr);
  QTest::keyClick(editorBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editorBox, "a|b");
  Click("suiButton2");  // a command stores the open cell first
  ASSERT_EQ(env.dialogs.messages.size(), 1u);
  EXPECT_TRUE(env.dialogs.messages[0].contains("|"));
  // The cell keeps "a", the text it had when the refusal was shown in the single message.
  EXPECT_EQ(Cell(0, 2), "a");
}

TEST_F(SegmentEditor, PagesAndSlots) {
  // Twenty drawings fill page 1 exactly, slots 0 to 19.
  OpenSegment(WriteSegment("pages.sec", std::vector<std::string>(20, kX), {{"", "0", "", "0"}}));
  EXPECT_EQ(control<QLabel>("Label19")->text(), "1/2");
  // suiButton6 goes to the next page and suiButton5 to the previous one. Page 2 begins at slot 20.
  Click("suiButton6");
  EXPECT_EQ(control<QLabel>("Label19")->text(), "2/2");
  EXPECT_EQ(control<QLabel>("Label70")->text(), "20");
  Click("suiButton6");
  EXPECT_EQ(control<QLabel>("Label19")->text(), "2/2") << "not beyond the last page";
  Click("suiButton5");
  EXPECT_EQ(control<QLabel>("Label19")->text(), "1/2");
}

TEST_F(SegmentEditor, ChangedSegmentIsOfferedForSavingAndCancelKeepsIt) {
  // Adding a row marks the segment as changed, so Nuovo asks about saving first.
  Click("suiButton2");
  env.dialogs.answers = {Answer::Cancel};
  Click("BitBtn4");  // "Nuovo"
  ASSERT_EQ(env.dialogs.questions.size(), 1u);
  EXPECT_EQ(env.dialogs.questions[0], "Il segmento è stato modificato, vuoi salvarlo?");
  EXPECT_EQ(Cell(0, 0), "0") << "Cancel: nothing else happens";
  env.dialogs.answers = {Answer::Cancel};
  // MayClose asks the same save question, and Cancel makes it return false.
  EXPECT_FALSE(window->MayClose());
  // No skips saving. The queued input "nuovo" names the new segment, and ".sec" is added to it.
  env.dialogs.answers = {Answer::No};
  env.dialogs.inputs = {QString("nuovo")};
  Click("BitBtn4");
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "nuovo.sec");
  EXPECT_EQ(Status(), "Crea un nuovo segmento");
  EXPECT_TRUE(window->MayClose()) << "nothing changed since";
}

TEST_F(SegmentEditor, BadFilesLeaveTheWindowUnchanged) {
  OpenSegment(WriteSegment("good.sec", {kX}, {{"0", "5", "a", "1"}}));
  const fs::path badSec = env.home / "Section" / "bad.sec";
  ASSERT_TRUE(SaveLines(badSec, {"[SectionContent]", "0|tanto|a|1|", "[DrawingList]"}).ok());
  OpenSegment(badSec);
  const fs::path badIlf = env.home / "Frames" / "bad.ilf";
  ASSERT_TRUE(SaveLines(badIlf, {"[DrawingList]", "DrawingName=0", "1,2,0,x,0,0|"}).ok());
  env.dialogs.inputs.push_back(QString::fromStdString(badIlf.string()));
  Trigger("Aprilistaframe1");
  ASSERT_EQ(env.dialogs.messages.size(), 2u);
  EXPECT_TRUE(env.dialogs.messages[0].startsWith("bad.sec, riga 2:"))
      << env.dialogs.messages[0].toStdString();
  EXPECT_TRUE(env.dialogs.messages[1].startsWith("bad.ilf, riga 3:"))
      << env.dialogs.messages[1].toStdString();
  // Neither bad file replaced anything: the name, the row and the single kX drawing are still
  // those of good.sec.
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "good.sec");
  EXPECT_EQ(Cell(0, 1), "5");
  EXPECT_EQ(window->document().drawings(), DrawingTexts{kX});
}

TEST_F(SegmentEditor, ReplacingAFileAnsweredNoLeavesTheDiskUnchanged) {
  const fs::path existing = WriteSegment("old.sec", {kX}, {{"0", "7", "x", "2"}});
  const std::string before = FileBytes(existing);
  // The new segment is saved under the path of an existing file, so the window asks before
  // replacing it.
  env.dialogs.inputs = {QString::fromStdString(existing.string())};
  env.dialogs.answers = {Answer::No};
  Click("BitBtn16");  // "Salva con nome"
  ASSERT_EQ(env.dialogs.questions.size(), 1u);
  EXPECT_EQ(env.dialogs.questions[0], "Uscita segmento, vuoi creare da?");
  EXPECT_EQ(FileBytes(existing), before);
  // After No, both the file's bytes and the segment's name stay as they were.
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "NewSection");

  env.dialogs.inputs = {QString::fromStdString(existing.string())};
  env.dialogs.answers = {Answer::Yes};
  Click("BitBtn16");
  EXPECT_EQ(Status(), "Salva segmento con nome");
  EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), "old.sec");
  std::vector<TSectionRecord> rows;
  // Reloading shows what was written: the new segment's single row, with its time of 500, in place
  // of the old row's 7.
  ASSERT_TRUE(LoadSegment(existing, rows).ok());
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].time, 500);
}

TEST_F(SegmentEditor, RemovingALibraryFileAsksFirst) {
  const fs::path file = env.home / "Effect" / "wave.ect";
  // A library effect is written straight to the Effect folder, and Aggiorna1 then lists it in
  // FileListBox1.
  ASSERT_TRUE(SaveEffect(file, "wave.ect", {"ro:1,1,1"}).ok());
  Trigger("Aggiorna1");
  auto* library = control<QListWidget>("FileListBox1");
  ASSERT_EQ(library->count(), 1);
  library->setCurrentRow(0);
  env.dialogs.answers = {Answer::No};
  // The question names the file. No leaves it on disk.
  Trigger("Rimuovi2");
  ASSERT_EQ(env.dialogs.questions.size(), 1u);
  EXPECT_TRUE(env.dialogs.questions[0].contains("wave.ect"));
  EXPECT_TRUE(fs::exists(file));

  // "Aggiungi effetto" puts it into the segment's list; a second time asks before replacing.
  Trigger("Aggiungieffetto1");
  env.dialogs.answers = {Answer::No};
  Trigger("Aggiungieffetto1");
  EXPECT_EQ(env.dialogs.questions.back(), "La lista effetti esiste già, vuoi sovrascriverla?");
  ASSERT_EQ(control<QListWidget>("ListBox1")->count(), 1);
  EXPECT_EQ(control<QListWidget>("ListBox1")->item(0)->text(), "wave.ect");
}

TEST_F(SegmentEditor, FrameListBuilderOkPlacesTheChosenDrawingsAndCancelChangesNothing) {
  std::map<std::string, std::string> texts;
  int x = 1;
  // The first x goes 1, 2, 3, so the three drawings' texts differ and their order in the result
  // can be checked.
  for (const char* name : {"A.ddr", "B.ddr", "C.ddr"}) {
    const Drawing drawing = {{{x, 2, 0, 3, 0, 0}, {x, 5, 0, 3, 0, 1}}};
    ASSERT_TRUE(SaveDrawing(env.home / "Drawing" / name, drawing, 1).ok());
    texts[name] = DrawingToText(drawing);
    ++x;
  }
  OpenSegment(WriteSegment("x.sec", {kX}, {{"0", "5", "a", "1"}}));
  // Slot 1 is selected, just past the one drawing the segment holds, so the builder's drawings are
  // placed from there on.
  QTest::mouseClick(control<QLabel>("Image4"), Qt::LeftButton);  // drawing 1, beyond the list

  // In the builder: C, then A and B inserted before it, "Inserisci", ok.
  QTimer::singleShot(0, &builder, [this] {
    auto* files = Control<QListWidget>(&builder, "FileListBox1");
    const auto click = [&](int row, Qt::KeyboardModifiers keys) {
      QTest::mouseClick(files->viewport(), Qt::LeftButton, keys,
                        files->visualItemRect(files->item(row)).center());
    };
    // C is added first. A and B, selected with a Ctrl-click, are then inserted before row 0, which
    // gives A, B, C after the existing kX.
    click(2, {});
    QTest::mouseClick(Control<QPushButton>(&builder, "BitBtn2"), Qt::LeftButton);
    click(0, {});
    click(1, Qt::ControlModifier);
    auto* chosen = Control<QListWidget>(&builder, "ListBox1");
    chosen->setCurrentRow(0);
    QTest::mouseClick(Control<QPushButton>(&builder, "BitBtn15"), Qt::LeftButton);
    QTest::mouseClick(Control<QRadioButton>(&builder, "RadioButton1"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(&builder, "Button1"), Qt::LeftButton);
  });
  Trigger("AggiungioInseriscidisegno1");
  EXPECT_EQ(window->document().drawings(),
            (DrawingTexts{kX, texts["A.ddr"], texts["B.ddr"], texts["C.ddr"]}));

  const DrawingTexts before = window->document().drawings();
  // The same builder is opened again and cancelled at once; the drawings must match the copy taken
  // before.
  QTimer::singleShot(0, &builder, [this] {
    QTest::mouseClick(Control<QPushButton>(&builder, "Button2"), Qt::LeftButton);  // "Cancella"
  });
  Trigger("Aprioinseriscidisegno1");
  EXPECT_EQ(window->document().drawings(), before);
}

TEST_F(SegmentEditor, RiproduzionePlaysTheRowsTheSavedFileHolds) {
  // Three points in one drawing. The second row has an empty drawing number.
  const fs::path path = WriteSegment("play.sec", {"10,10,0,2,0,1|200,200,0,2,0,0|90,30,0,2,0,128|"},
                                     {{"0", "20", "null", "2"}, {"", "5", "null", "0"}});
  OpenSegment(path);
  Click("suiButton2");  // one more row, then "Salva " writes the file it came from
  Click("BitBtn5");
  EXPECT_EQ(Status(), "Salva nuovo segmento");
  std::vector<TSectionRecord> saved;
  ASSERT_TRUE(LoadSegment(path, saved).ok());
  // The rows built from the window's content must match, field by field, the rows loaded back from
  // the saved file, so a play from memory sends what a play of the file would.
  const std::vector<TSectionRecord> built = BuildPlayRows(window->document().content());
  ASSERT_EQ(built.size(), saved.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(built[i].drawingNumber, saved[i].drawingNumber) << i;
    EXPECT_EQ(built[i].time, saved[i].time) << i;
    EXPECT_EQ(built[i].effectName, saved[i].effectName) << i;
    EXPECT_EQ(built[i].colourMode, saved[i].colourMode) << i;
    EXPECT_EQ(built[i].drawing, saved[i].drawing) << i;
  }

  QTest::mouseClick(control<QToolButton>("ToolButton1"), Qt::LeftButton);  // "Riproduzione"
  // The play runs on a player thread, so the test polls the status label until the end text
  // appears.
  EXPECT_TRUE(testing::WaitUntil([&] { return Status() == "Fine riproduzione segmento....."; }))
      << Status().toStdString();

  // The same packets as the saved file's play, pass by pass. The window's clock decides how
  // often a frame repeats, so repeats are left out on both sides.
  testing::EditorServices headless{std::vector<std::string>(50, "0"),
                                   {.paced = false, .keep_writes = true}};
  EffectListPublisher effects;
  TEffectState state;
  headless.output.targets.SetCurrentController("ezusb-0");
  SegmentLoop loop(headless.output.context(), saved, effects, state);
  // Each pass gets a tick and no preview request, and the loop repeats while runPass returns true.
  do {
    headless.output.flags.frame_tick = true;
    headless.output.flags.preview_refresh = false;
  } while (loop.runPass());
  // Runs of identical packets collapse into one. A frame sent for three ticks on one side and five
  // on the other then counts once on both.
  const auto distinct = [](const std::vector<CapturedWrite>& writes) {
    std::vector<std::string> out;  // device, pipe and bytes in hex, so a difference reads well
    for (const CapturedWrite& w : writes) {
      std::string packet = w.device + ":" + std::to_string(w.pipe) + ":";
      for (const uint8_t b : w.bytes) packet += QString::asprintf("%02x", b).toStdString();
      if (out.empty() || out.back() != packet) out.push_back(std::move(packet));
    }
    return out;
  };
  const std::vector<std::string> played = distinct(env.bus->Writes());
  // More than two distinct packets, so the comparison below covers more than a start and a park.
  ASSERT_GT(played.size(), 2u);
  // The player's thread parks the controller when the loop ends.
  headless.bus->write("ezusb-0", 2, kParkPacket);
  EXPECT_EQ(played, distinct(headless.bus->Writes()));
}

TEST_F(SegmentEditor, TheEffectEditorAddsANewEffectAndCancelChangesNothing) {
  // "Aggiungi nuovo segmento": an empty editor; one "hb" line, named, saved and listed.
  QTimer::singleShot(0, &effectEditor, [&] {
    EXPECT_TRUE(effectEditor.isVisible());
    EXPECT_EQ(Control<QListWidget>(&effectEditor, "ListBox1")->count(), 0);
    QTest::mouseClick(Control<QPushButton>(&effectEditor, "Aggiungi_hb"), Qt::LeftButton);
    Control<QLineEdit>(&effectEditor, "Edit1")->setText("Onda");
    QTest::mouseClick(Control<QPushButton>(&effectEditor, "Button25"), Qt::LeftButton);
  });
  Trigger("Aggiunginuovosegmento1");
  ASSERT_EQ(window->document().effects().size(), 1u);
  const NamedEffect added = window->document().effects()[0];
  EXPECT_EQ(added.name, "Onda.ect");
  ASSERT_EQ(added.lines.size(), 1u);
  // rfind with position 0 tests only for an "hb:" prefix, whatever value follows.
  EXPECT_EQ(added.lines[0].rfind("hb:", 0), 0u) << added.lines[0] << ": stored without its caption";
  EXPECT_TRUE(fs::exists(env.home / "Effect" / "Onda.ect"));

  // "Modifica effetto" shows the line with its caption; Cancel leaves the list as it was.
  QTimer::singleShot(0, &effectEditor, [&] {
    const auto* lines = Control<QListWidget>(&effectEditor, "ListBox1");
    EXPECT_EQ(lines->count(), 1);
    if (lines->count() == 1) EXPECT_NE(lines->item(0)->text().toStdString(), added.lines[0]);
    QTest::mouseClick(Control<QPushButton>(&effectEditor, "Button26"), Qt::LeftButton);
  });
  Trigger("Modificaeffetto1");
  ASSERT_EQ(window->document().effects().size(), 1u);
  EXPECT_EQ(window->document().effects()[0].lines, added.lines);
}

// --- The drawing editor's modal edit -----------------------------------------------------------

TEST_F(SegmentEditor, ModalEditRoundTripWithOffCanvasPoints) {
  // Image3 picks slot 0, the drawing that Modifica2 opens.
  OpenSegment(
      WriteSegment("edit.sec", {"100,50,0,4,0,1|200,60,0,4,0,128|"}, {{"0", "5", "a", "1"}}));
  QTest::mouseClick(control<QLabel>("Image3"), Qt::LeftButton);
  ModalResult shown = ModalResult::None;
  // The body runs inside the drawing editor's modal edit. It changes the document, answers Yes to
  // the close question, and closes the editor.
  QTimer::singleShot(0, &editor, [&] {
    EXPECT_TRUE(editor.isModal() || editor.windowModality() == Qt::ApplicationModal);
    EditorDocument& document = editor.document();
    EXPECT_EQ(document.drawing[0][0].x, 200) << "canvas coordinates";
    EXPECT_EQ(Control<QLabel>(&editor, "Label8")->text(), "0");
    EXPECT_FALSE(document.modified);
    // A point dragged off the canvas, and one deleted.
    document.drawing[0][1].x = 600;
    document.drawing[0][1].y = -8;
    document.drawing[0].push_back({300, 300, 0, 4, kStateDeleted, 0});
    document.modified = true;
    env.dialogs.answers = {Answer::Yes};  // the close question: save
    editor.close();
  });
  Trigger("Modifica2");
  (void)shown;
  EXPECT_FALSE(editor.isVisible());
  // The first point comes back unchanged. The dragged point's 600 and -8 come back within 0 to
  // 255, as 255 and 0. The point in kStateDeleted is left out.
  EXPECT_EQ(window->document().drawings()[0], "100,50,0,4,0,1|255,0,0,4,0,128|");
  EXPECT_TRUE(fs::exists(env.home / "Drawing" / "0")) << "the Yes saved the drawing file";
}

TEST_F(SegmentEditor, ModalEditAsksAboutTheEditorsUnsavedDrawingAndASaveWritesBack) {
  OpenSegment(WriteSegment("edit.sec", {kX}, {{"0", "5", "a", "1"}}));
  // The editor holds its own unsaved drawing before the edit begins, so opening the edit asks
  // about it first.
  editor.document().drawing = {{{4, 4, 0, 1, 0, 0}}};
  editor.document().modified = true;
  env.dialogs.answers = {Answer::Cancel};
  Trigger("Modifica3");
  ASSERT_EQ(env.dialogs.questions.size(), 1u);
  EXPECT_EQ(env.dialogs.questions[0], "Il disegno è stato modificato, vuoi salvarlo?");
  EXPECT_FALSE(editor.isVisible()) << "Cancel abandons the edit";
  EXPECT_EQ(editor.document().drawing.size(), 1u);
  EXPECT_EQ(editor.document().drawing[0][0].x, 4);

  // No drops it; a save inside the edit writes the drawing back, the close then asks nothing.
  env.dialogs.answers = {Answer::No};
  QTimer::singleShot(0, &editor, [&] {
    editor.document().drawing[0][0].x = 100;
    editor.document().modified = true;
    // Saving inside the edit clears the modified mark, so the close that follows asks nothing.
    QTest::mouseClick(Control<QPushButton>(&editor, "SalvaDisegno"), Qt::LeftButton);
    editor.close();
  });
  Trigger("Modifica3");
  EXPECT_EQ(env.dialogs.questions.size(), 2u) << "only the open question";
  // The canvas holds twice the text's values, as in the other edit, where 100 in the text was 200
  // on the canvas. Canvas x 100 comes back as 50, and kX's y of 20, which was 40 on the canvas,
  // stays 20.
  EXPECT_EQ(window->document().drawings()[0], "50,20,0,1,0,128|");
}

}  // namespace
}  // namespace daved
