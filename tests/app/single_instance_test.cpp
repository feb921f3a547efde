// One running program: a second `daved FILE` hands its file to the first and ends, a socket left
// by a crashed program does not block a start, and the about box opens from the menus.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/single_instance.h"
#include "app/ui/about_box.h"
#include "app/ui/launcher_window.h"
#include "app/ui/startup.h"
#include "app/version.h"
#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "formats/segment_file.h"
#include "test_support.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;
using testing::ScriptedDialogs;
using testing::TempFolder;

// What a program that crashed leaves: a socket file nobody listens on.
void LeaveStaleSocket(const std::filesystem::path& path) {
  // Binding a Unix socket creates its file on disk, and closing the descriptor without listening
  // or unlinking leaves that file behind with nothing accepting on it.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most sizeof sun_path minus one bytes are copied, so the last byte keeps the zero from the
  // value-initialised address and the path stays terminated even when it is cut.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // bind fails when the file already exists, so the helper needs a path that is not yet taken; a
  // failing ASSERT here returns from the helper only, not from the calling test.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));
}

// The order matters: the leftover file is made first, a hand-off against it must fail, a Listen on
// the same path must still succeed, and only then can a further Listen be refused because a live
// listener holds the path.
TEST(SingleInstance, AStaleSocketDoesNotBlockAStartButARunningProgramDoes) {
  TempFolder folder;
  const QString socket = QString::fromStdString((folder / "daved.socket").string());
  LeaveStaleSocket(folder / "daved.socket");
  SingleInstance second(socket);
  // Nothing accepts on the leftover socket, so the file cannot be handed over and the caller would
  // have to start as the first program.
  EXPECT_FALSE(second.HandToRunning("a.ddr", 500));  // nobody there takes it
  SingleInstance first(socket);
  EXPECT_TRUE(first.Listen([](const QString&) {}));
  SingleInstance third(socket);
  EXPECT_FALSE(third.Listen([](const QString&) {}));  // the first one is alive
}

// Builds the whole program in-process, with its program folder at folder/home and an unpaced
// simulation, so tests reach its windows by designer name; dialogs is declared before program, so
// it is built first and destroyed after the program that was created with it.
struct Running {
  explicit Running(const TempFolder& folder) {
    StartupOptions options;
    options.programFolder = folder / "home";
    options.simulation = SimulationOptions{.paced = false, .numbers = {0}};
    program = CreateWindows(options, dialogs);
    program->launcher().ShowStartupMessages();
  }
  QWidget* editor() { return program->window("TForm1"); }
  ScriptedDialogs dialogs;
  std::unique_ptr<Program> program;
};

// Starts the real program as a second start would, with the same runtime folder.
int SecondStart(const TempFolder& folder, const std::filesystem::path& file) {
  QProcess daved;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The child gets the temporary folder as its runtime folder so that it reaches the listener the
  // test placed at folder/daved.socket.
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.path().string()));
  // The offscreen platform lets the child run without a display.
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  daved.setProcessEnvironment(environment);
  // The child's program folder is folder/other, apart from the first program's folder/home, so the
  // socket is all the two share.
  daved.start(DAVED_EXECUTABLE, {"--home", QString::fromStdString((folder / "other").string()),
                                 QString::fromStdString(file.string())});
  // The event loop runs meanwhile, so the first program answers.
  EXPECT_TRUE(QTest::qWaitFor([&] { return daved.state() == QProcess::NotRunning; }, 60'000));
  // A crash or kill maps to -1, so it cannot pass as the exit code 0 the tests expect.
  return daved.exitStatus() == QProcess::NormalExit ? daved.exitCode() : -1;
}

// The listener forwards each received name to OpenFile on the in-process program, so a second
// start ends with 0 whether the file opens or is refused with a message.
TEST(SingleInstance, ASecondStartHandsItsFileToTheRunningProgram) {
  TempFolder folder;
  Running first(folder);
  SingleInstance instance(QString::fromStdString((folder / "daved.socket").string()));
  ASSERT_TRUE(instance.Listen(
      [&first](const QString& file) { first.program->OpenFile(file.toStdString()); }));

  const auto drawing = folder / "star.ddr";
  ASSERT_TRUE(SaveDrawing(drawing, Drawing{{{10, 20, 2, 4, 0, 0}, {30, 40, 2, 4, 0, 0}}}, 1).ok());
  EXPECT_EQ(SecondStart(folder, drawing), 0);
  EXPECT_TRUE(first.editor()->isVisible());
  // The editor's label shows only the bare file name, not the folder.
  EXPECT_EQ(Control<QLabel>(first.editor(), "Label8")->text(), "star.ddr");
  EXPECT_TRUE(first.dialogs.messages.empty());

  // A kind no window opens yet is refused with a message, and the program goes on.
  const auto effect = folder / "wave.ect";
  // The text written is one CRLF-ended line, enough for a file with the .ect extension.
  ASSERT_TRUE(WriteFileAtomically(effect, "EffectName=wave.ect\r\n").ok());
  EXPECT_EQ(SecondStart(folder, effect), 0);
  ASSERT_EQ(first.dialogs.messages.size(), 1u);
  // The message names the extension and the bare file name, and the second start still ended with
  // 0.
  EXPECT_EQ(first.dialogs.messages[0], "Nessuna finestra apre i file .ect: wave.ect");
}

// OpenFile is called directly here, without the socket: it picks the window from the extension,
// .sec for TForm5 and .ild for TForm4.
TEST(SingleInstance, ASegmentOpensInTheSegmentEditorAndAnIldaFileInTheQuickPlayBrowser) {
  TempFolder folder;
  Running first(folder);
  const auto segment = folder / "Festa.sec";
  ASSERT_TRUE(SaveSegment(segment, SegmentContent{.rows = {{"0", "100", "null", "257"}}}).ok());
  const auto ilda = folder / "fire.ild";
  std::filesystem::copy_file(testing::TestData("ilda/255.ild"), ilda);

  first.program->OpenFile(segment);
  QWidget* segments = first.program->window("TForm5");
  EXPECT_TRUE(segments->isVisible());
  EXPECT_EQ(Control<QLineEdit>(segments, "suiEdit1")->text(), "Festa.sec");

  first.program->OpenFile(ilda);
  QWidget* quickPlay = first.program->window("TForm4");
  EXPECT_TRUE(quickPlay->isVisible());
  const auto* list = Control<QListWidget>(quickPlay, "FileListBox2");
  // The current item is checked first because the next line dereferences it.
  ASSERT_NE(list->currentItem(), nullptr);
  EXPECT_EQ(list->currentItem()->text(), "fire.ild");
  EXPECT_TRUE(first.dialogs.messages.empty());
}

TEST(AboutBox, OpensFromTheDrawingEditorWithTheVersionAndProgramFolder) {
  TempFolder folder;
  Running program(folder);
  QWidget* editor = program.editor();
  editor->show();
  QAction* about = editor->findChild<QAction*>("About1");
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(about->isEnabled());
  about->trigger();
  QWidget* box = program.program->window("TAboutBox");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  // The label is the Italian word for version followed by the text DavedVersion returns.
  EXPECT_EQ(Control<QLabel>(box, "Version")->text(), QString("Versione ") + DavedVersion());
  // Only containment is checked, so the label may carry text around the program folder path.
  EXPECT_TRUE(Control<QLabel>(box, "Copyright")->text().contains(
      QString::fromStdString((folder / "home").string())));
  EXPECT_FALSE(Control<QLabel>(box, "ProgramIcon")->pixmap().isNull());
  // Clicking OK must hide the box, not only leave it open behind the editor.
  QTest::mouseClick(Control<QPushButton>(box, "OKButton"), Qt::LeftButton);
  EXPECT_FALSE(box->isVisible());
}

}  // namespace
}  // namespace daved
