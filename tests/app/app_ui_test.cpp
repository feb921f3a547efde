// The start-up and the launcher, headless: the windows in their order, Daved.ini created, read
// and written back, the title rules and Timer1, all on simulated controllers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "app/config_file.h"
#include "app/ui/launcher_window.h"
#include "app/ui/splash_window.h"
#include "app/ui/startup.h"
#include "formats/file_io.h"
#include "output/devices/ether_dream.h"
#include "test_support.h"
#include "ui_support.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Control;
using testing::ScriptedDialogs;
using testing::TempFolder;

// Builds the whole program headless on simulated controllers numbered by `numbers`. The scripted
// dialogs record every message and question and answer from `answers`. Each test makes its own, so
// nothing is shared between tests.
struct Start {
  // `showMessages` false stops where the splash would still be up.
  explicit Start(std::vector<int> numbers, const std::filesystem::path& home,
                 bool showMessages = true) {
    StartupOptions options;
    options.programFolder = home;
    // Unpaced and keeping its writes, so tests can read through bus() what was sent to each
    // controller.
    options.simulation = SimulationOptions{.paced = false, .keep_writes = true, .numbers = numbers};
    program = CreateWindows(options, dialogs);
    // Startup messages are held until the launcher shows them, so passing false lets a test see
    // that nothing appeared under the splash.
    if (showMessages) program->launcher().ShowStartupMessages();
  }
  TForm15& launcher() { return program->launcher(); }
  // Valid because the simulation options always make a simulated bus here.
  SimulatedControllerBus& bus() { return *program->simulatedBus(); }
  ScriptedDialogs dialogs;
  std::unique_ptr<Program> program;
};

std::vector<std::string> ReadIni(const TempFolder& home) {
  std::vector<std::string> lines;
  // A failed read records a test failure but still returns the lines loaded, so the comparison
  // that follows still runs.
  EXPECT_TRUE(LoadLines(home / "Daved.ini", lines).ok());
  return lines;
}

TEST(StartUp, CreatesEveryWindowOnceInOrderTheLauncherFirst) {
  TempFolder home;
  Start start({0}, home.path());
  std::vector<QString> names;
  // The list keeps creation order, and each window's objectName equals its class name without the
  // namespace; FindWindow matches on that name.
  for (QWidget* window : start.program->windows()) {
    names.push_back(window->objectName());
    EXPECT_EQ(QString(window->metaObject()->className()), "daved::" + window->objectName());
  }
  EXPECT_EQ(names, (std::vector<QString>{"TForm15", "TForm1", "TForm13", "TForm17", "TForm19",
                                         "TForm3", "TForm6", "TForm5", "TForm4", "TForm8", "TForm9", "TForm7", "TAboutBox", "TForm20", "TForm21", "TForm22", "TForm23",
                                         "TForm29",
                                         "LaserSimulatorWindow"}));
  // Only the buttons whose window exists can be pressed.
  EXPECT_TRUE(Control<QPushButton>(&start.launcher(), "BitBtn1")->isEnabled());
  // These buttons are enabled only because their windows were found; a missing window would leave
  // its button disabled.
  EXPECT_TRUE(Control<QPushButton>(&start.launcher(), "BitBtn5")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>(&start.launcher(), "suiButton2")->isEnabled());
  QPushButton* select = Control<QPushButton>(&start.launcher(), "BitBtn7");
  ASSERT_TRUE(select->isEnabled());
  start.launcher().show();
  // BitBtn7 brings up the device selection window and suiButton2 the text window.
  QTest::mouseClick(select, Qt::LeftButton);
  EXPECT_TRUE(start.program->window("TForm19")->isVisible());
  QTest::mouseClick(Control<QPushButton>(&start.launcher(), "suiButton2"), Qt::LeftButton);
  EXPECT_TRUE(start.program->window("TForm6")->isVisible());

  // The play window's settings button opens the output settings.
  QWidget* play = start.program->window("TForm21");
  play->show();
  // A window other than the launcher links the same way: the play window's ToolButton7 shows the
  // output settings window.
  QTest::mouseClick(Control<QToolButton>(play, "ToolButton7"), Qt::LeftButton);
  EXPECT_TRUE(start.program->window("TForm13")->isVisible());
}

TEST(StartUp, Riproduci2ReadsTheKeyboardConsolesFolderAgainAndShowsIt) {
  TempFolder home;
  // The folder exists before start, but a.ilf is written only afterwards. Its name can appear only
  // if suiButton3 reads the folder again.
  std::filesystem::create_directories(home / "quickframe" / "show");
  Start start({0}, home.path());
  start.launcher().show();
  QWidget* console = start.program->window("TForm29");
  ASSERT_NE(console, nullptr);
  std::ofstream(home / "quickframe" / "show" / "a.ilf", std::ios::binary)
      << "[DrawingList]\r\nDrawingName=0\r\n10,10,2,1,0,128|\r\n";
  // Empty before the press, so the console did not see the file at start.
  EXPECT_EQ(Control<QLabel>(console, "Image1Name")->text(), "");
  QTest::mouseClick(Control<QPushButton>(&start.launcher(), "suiButton3"), Qt::LeftButton);
  EXPECT_TRUE(console->isVisible());
  EXPECT_EQ(Control<QLabel>(console, "Image1Name")->text(), "a.ilf");
}

TEST(StartUp, TheSplashIsABorderlessPictureOfItsOwnSize) {
  TForm14 splash;
  EXPECT_EQ(splash.objectName(), "TForm14");
  // The window takes exactly the picture's size and has no frame.
  EXPECT_EQ(splash.size(), QSize(428, 537));
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  const QImage picture = Control<QLabel>(&splash, "Image1")->pixmap().toImage();
  ASSERT_EQ(picture.size(), QSize(428, 537));
  // One bright point in the middle column near the bottom, and black a little lower, check the
  // picture's content and not only its size.
  EXPECT_GT(QColor(picture.pixel(214, 477)).lightness(), 200);  // the projector's spot
  EXPECT_EQ(QColor(picture.pixel(214, 530)).lightness(), 0);     // dark below it
}

TEST(StartUp, AFreshFolderGetsItsWorkFoldersAndADavedIniOfInitialValues) {
  TempFolder home;
  Start start({0}, home / "fresh");
  // A missing Daved.ini is not an error, so no message appears.
  EXPECT_TRUE(start.dialogs.messages.empty());
  for (const std::string_view name : kWorkFolders) {
    EXPECT_TRUE(std::filesystem::is_directory(home / "fresh" / std::string(name))) << name;
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadLines(home / "fresh" / "Daved.ini", lines).ok());
  // The new file holds exactly the initial values, in order.
  EXPECT_EQ(lines, InitialConfigLines());
  // The output settings window read them: sizes 20, not 0.
  EXPECT_EQ(start.program->output().settings.horizontal_size, 20);
  EXPECT_EQ(start.program->output().settings.brightness, 100);
}

TEST(StartUp, ClosingWritesEveryValueBackLeavesEvenLinesAndStartingAgainKeepsThem) {
  TempFolder home;
  std::vector<std::string> original = InitialConfigLines();
  // Every even entry gets a marker that no window writes, so any window rewriting one would show
  // in the comparison below.
  for (std::size_t i = 0; i < original.size(); i += 2) original[i] = "kept " + std::to_string(i);
  original[1] = "17";    // the drawing editor's background colour, kept for it
  original[19] = "50";   // scan speed
  original[35] = "/usr/bin/vlc";
  // An extra entry past the settings must survive the rewrite too.
  original.push_back("after the settings");
  ASSERT_TRUE(SaveLines(home / "Daved.ini", original).ok());
  {
    Start start({0}, home.path());
    OutputSettings& settings = start.program->output().settings;
    EXPECT_EQ(settings.scan_speed, 50);
    EXPECT_EQ(settings.media_player_path(), "/usr/bin/vlc");
    // Changed in memory only; closing the launcher must write them.
    settings.scan_speed = 100;
    settings.horizontal_size = 33;
    QSignalSpy closed(&start.launcher(), &TForm15::closed);
    start.launcher().show();
    start.launcher().close();
    EXPECT_EQ(closed.count(), 1);
    // Closing also asks the output to stop and stops the rescan timer.
    EXPECT_TRUE(start.program->output().flags.stop_request);
    EXPECT_FALSE(Control<QTimer>(&start.launcher(), "Timer1")->isActive());
  }
  // Only the two changed values differ: index 19 becomes 100 and index 21 becomes 33, while
  // markers, colour, path and the extra entry stay.
  std::vector<std::string> expected = original;
  expected[19] = "100";
  expected[21] = "33";
  EXPECT_EQ(ReadIni(home), expected);

  // A second start reads the written values back with no message.
  Start again({0}, home.path());
  EXPECT_EQ(again.program->output().settings.scan_speed, 100);
  EXPECT_EQ(again.program->output().settings.horizontal_size, 33);
  EXPECT_TRUE(again.dialogs.messages.empty());
}

TEST(StartUp, ADamagedDavedIniGivesOneMessageNamingTheLineAndIsMendedAtClosing) {
  TempFolder home;
  std::vector<std::string> damaged = InitialConfigLines();
  // Index 5 is numbered from 1 in the message, hence riga 6.
  damaged[5] = "twenty";
  damaged[27] = "";  // the pipe: a later bad line, not named
  ASSERT_TRUE(SaveLines(home / "Daved.ini", damaged).ok());
  {
    Start start({0}, home.path());
    // Exactly one message despite two bad entries. It starts with the first bad one's line and
    // value and carries the program folder's path.
    ASSERT_EQ(start.dialogs.messages.size(), 1u);
    EXPECT_TRUE(start.dialogs.messages[0].startsWith(
        "Daved.ini, riga 6: 'twenty' non è un numero intero.\n"))
        << start.dialogs.messages[0].toStdString();
    EXPECT_TRUE(start.dialogs.messages[0].contains(QString::fromStdString(home.path().string())));
    // The bad pipe entry falls back to its initial value 2.
    EXPECT_EQ(start.program->output().settings.pipe_number, 2);
    start.launcher().close();
  }
  // Closing rewrites every entry with the values in use, so both bad entries return to initial
  // values and the file equals a fresh one.
  EXPECT_EQ(ReadIni(home), InitialConfigLines());
}

TEST(StartUp, AShortDavedIniReadsAsInitialValuesWithOneMessageAfterTheSplash) {
  TempFolder home;
  ASSERT_TRUE(SaveLines(home / "Daved.ini", {"a", "3", "b", "12", "c"}).ok());
  {
    Start start({0}, home.path(), /*showMessages=*/false);
    // With showMessages false the message is held, not lost; it appears at the first
    // ShowStartupMessages.
    EXPECT_TRUE(start.dialogs.messages.empty()) << "no window shows a box under the splash";
    start.launcher().ShowStartupMessages();
    ASSERT_EQ(start.dialogs.messages.size(), 1u);
    EXPECT_TRUE(start.dialogs.messages[0].startsWith("Daved.ini finisce prima della riga 6.\n"));
    // A second call shows nothing more.
    start.launcher().ShowStartupMessages();
    EXPECT_EQ(start.dialogs.messages.size(), 1u) << "said once";

    // Every window read its controls' initial values, none 0 where that is not one.
    const OutputSettings& settings = start.program->output().settings;
    EXPECT_EQ(settings.pipe_number, 2);
    EXPECT_EQ(settings.horizontal_size, 20);
    EXPECT_EQ(settings.red_depth, 100);
    EXPECT_EQ(settings.brightness, 100);
    QWidget* editor = start.program->window("TForm1");
    EXPECT_EQ(Control<QLineEdit>(editor, "Edit2")->text(), "10");
    EXPECT_EQ(Control<QLineEdit>(editor, "Edit1")->text(), "6");
    start.launcher().close();
  }
  // Closing fills the file out: the five entries present stay as typed, and the rest get initial
  // values.
  std::vector<std::string> expected = InitialConfigLines();
  expected[0] = "a";
  expected[1] = "3";
  expected[2] = "b";
  expected[3] = "12";
  expected[4] = "c";
  EXPECT_EQ(ReadIni(home), expected);

  // The mended file is long enough, so the next start has nothing to report.
  Start again({0}, home.path());
  EXPECT_TRUE(again.dialogs.messages.empty()) << "the mended file starts silently";
}

TEST(StartUp, AnUnreadableDavedIniStartsOnInitialValuesAndIsLeftAlone) {
  TempFolder home;
  // A directory in place of Daved.ini cannot be read as a file.
  std::filesystem::create_directory(home / "Daved.ini");  // in the way of the file
  {
    Start start({0}, home.path());
    ASSERT_EQ(start.dialogs.messages.size(), 1u);
    EXPECT_TRUE(start.dialogs.messages[0].startsWith("Impossibile leggere "));
    EXPECT_EQ(start.program->output().settings.brightness, 100);
    start.launcher().close();
    // Closing adds no second message and writes nothing, leaving the directory in place.
    EXPECT_EQ(start.dialogs.messages.size(), 1u);
  }
  EXPECT_TRUE(std::filesystem::is_directory(home / "Daved.ini"));
}

TEST(StartUp, ClosingAsksTheDrawingEditorFirstAndWritesItsLinesBack) {
  TempFolder home;
  {
    Start start({0}, home.path());
    start.launcher().show();
    // BitBtn1 shows the drawing editor; Edit2 starts at its initial value 10.
    QTest::mouseClick(Control<QPushButton>(&start.launcher(), "BitBtn1"), Qt::LeftButton);
    QWidget* editor = start.program->window("TForm1");
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(Control<QLineEdit>(editor, "Edit2")->text(), "10");  // line 9 of a new Daved.ini
    QLineEdit* spacing = Control<QLineEdit>(editor, "Edit2");
    spacing->clear();
    QTest::keyClicks(spacing, "33");
    // Return commits the typed 33 to the editor.
    QTest::keyClick(spacing, Qt::Key_Return);
    QTest::mouseClick(Control<QPushButton>(editor, "suiButton13"), Qt::LeftButton);
    // suiButton13 and then a click in Image90 at (40, 40) leave the drawing changed, so closing
    // asks one question.
    QTest::mouseClick(Control<QLabel>(editor, "Image90"), Qt::LeftButton, {}, QPoint(40, 40));

    QSignalSpy closed(&start.launcher(), &TForm15::closed);
    // The scripted Cancel makes close() return false and keeps the program open without the closed
    // signal.
    start.dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(start.launcher().close());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(start.dialogs.questions.size(), 1u);
    // No closes the program, and Edit2's 33 is still written back to index 9 of Daved.ini.
    start.dialogs.answers = {Answer::No};
    EXPECT_TRUE(start.launcher().close());
    EXPECT_EQ(closed.count(), 1);
  }
  EXPECT_EQ(ReadIni(home)[9], "33");
}

TEST(StartUp, ClosingAsksAboutAChangedAnimationOfTheDrawingEditorToo) {
  TempFolder home;
  Start start({0}, home.path());
  start.launcher().show();
  QWidget* editor = start.program->window("TForm1");
  // Only the animation changes here, yet closing must still ask, in the animation's own words.
  QTest::mouseClick(Control<QPushButton>(editor, "suiButton7"), Qt::LeftButton);  // "Aggiungi"
  QSignalSpy closed(&start.launcher(), &TForm15::closed);
  start.dialogs.answers = {Answer::Cancel};
  EXPECT_FALSE(start.launcher().close());
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(start.dialogs.questions,
            std::vector<QString>{"L'animazione è stata modificata, vuoi salvarla?"});
  start.dialogs.answers = {Answer::No};
  EXPECT_TRUE(start.launcher().close());
  EXPECT_EQ(closed.count(), 1);
}

TEST(StartUp, TheSegmentEditorOpensFromTheLauncherAndClosingAsksAboutAChangedSegment) {
  TempFolder home;
  Start start({0}, home.path());
  start.launcher().show();
  QWidget* segments = start.program->window("TForm5");
  ASSERT_NE(segments, nullptr);
  // BitBtn2 shows the segment editor, and suiButton2 there leaves the segment changed.
  QTest::mouseClick(Control<QPushButton>(&start.launcher(), "BitBtn2"), Qt::LeftButton);
  EXPECT_TRUE(segments->isVisible());
  QTest::mouseClick(Control<QPushButton>(segments, "suiButton2"), Qt::LeftButton);  // a row
  QSignalSpy closed(&start.launcher(), &TForm15::closed);
  start.dialogs.answers = {Answer::Cancel};
  EXPECT_FALSE(start.launcher().close());
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(start.dialogs.questions,
            std::vector<QString>{"Il segmento è stato modificato, vuoi salvarlo?"});
  start.dialogs.answers = {Answer::No};
  EXPECT_TRUE(start.launcher().close());
  EXPECT_EQ(closed.count(), 1);
}

TEST(StartUp, TheShowEditorOpensFromTheLauncherReadsAndWritesItsControllersAndAsksAtClosing) {
  TempFolder home;
  {
    Start first({0}, home.path());
    // A first start and close write a full Daved.ini, whose entries the test then edits.
    ASSERT_TRUE(first.launcher().close());
  }
  std::vector<std::string> lines = ReadIni(home);
  // Indices 45, 47 and 49 give the show editor's three combo box indexes, read when the window is
  // created.
  lines[45] = "3";
  lines[47] = "128";
  lines[49] = "7";
  ASSERT_TRUE(SaveLines(home.path() / "Daved.ini", lines).ok());
  Start start({0}, home.path());
  start.launcher().show();
  QWidget* shows = start.program->window("TForm8");
  ASSERT_NE(shows, nullptr);
  QTest::mouseClick(Control<QPushButton>(&start.launcher(), "BitBtn4"), Qt::LeftButton);
  EXPECT_TRUE(shows->isVisible());
  EXPECT_EQ(Control<QComboBox>(shows, "ComboBox1")->currentIndex(), 3);
  EXPECT_EQ(Control<QComboBox>(shows, "ComboBox2")->currentIndex(), 128);
  EXPECT_EQ(Control<QComboBox>(shows, "ComboBox3")->currentIndex(), 7);
  // Only the second box changes, and the change must reach index 47 at closing.
  Control<QComboBox>(shows, "ComboBox2")->setCurrentIndex(5);
  // `daved FILE.seq` opens the show here.
  ASSERT_TRUE(SaveLines(home / "Sequence" / "party.seq",
                        {"[Music]", "", "[Track1]", "a.ilf|5", "[Track2]", "[Track3]"}).ok());
  // Opening a .seq file loads it into the show editor, named after the file's stem, without a
  // message.
  start.program->OpenFile(home / "Sequence" / "party.seq");
  EXPECT_EQ(Control<QLineEdit>(shows, "suiEdit1")->text(), "party");
  EXPECT_TRUE(start.dialogs.messages.empty());
  // suiButton7 leaves the show changed, so closing asks about it.
  QTest::mouseClick(Control<QPushButton>(shows, "suiButton7"), Qt::LeftButton);  // a line

  QSignalSpy closed(&start.launcher(), &TForm15::closed);
  start.dialogs.answers = {Answer::Cancel};
  EXPECT_FALSE(start.launcher().close());
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(start.dialogs.questions,
            std::vector<QString>{"Lo show è stato modificato, vuoi salvarlo?"});
  start.dialogs.answers = {Answer::No};
  EXPECT_TRUE(start.launcher().close());
  EXPECT_EQ(closed.count(), 1);
  // Closing with No still writes the boxes back: 3 and 7 untouched, and 5 from the change.
  lines = ReadIni(home);
  EXPECT_EQ((std::vector<std::string>{lines[45], lines[47], lines[49]}),
            (std::vector<std::string>{"3", "5", "7"}));
}

TEST(Launcher, TitleFollowsTheChosenControllerAmongThreeAndSeven) {
  TempFolder home;
  // Simulated controllers 3 and 7 are listed by number, and the first is chosen.
  Start start({3, 7}, home.path());
  TForm15& launcher = start.launcher();
  QComboBox* combo = Control<QComboBox>(&launcher, "ComboBox1");
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "Usb-3");
  EXPECT_EQ(combo->itemText(1), "Usb-7");
  EXPECT_EQ(start.program->output().targets.CurrentController(), "ezusb-3");
  // The title's suffix is the chosen entry's position in the list, not the controller's number: 0
  // for ezusb-3.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Daved-0");
  EXPECT_EQ(launcher.windowTitle(), "Daved-0");

  launcher.show();
  combo->setFocus();
  // Down moves to ezusb-7 at position 1, so the titles become Daved-1.
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(start.program->output().targets.CurrentController(), "ezusb-7");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Daved-1");
  EXPECT_EQ(launcher.windowTitle(), "Daved-1");
  // The device selection dialog follows the launcher's choice.
  EXPECT_EQ(Control<QComboBox>(start.program->window("TForm19"), "ComboBox1")->currentIndex(), 1);
}

TEST(Launcher, WithoutControllersTimer1RescansAndGreetsOneThatIsPluggedIn) {
  TempFolder home;
  Start start({4}, home.path());
  TForm15& launcher = start.launcher();
  // Timer1 fires every 2000 ms.
  EXPECT_EQ(Control<QTimer>(&launcher, "Timer1")->interval(), 2000);
  // With controller 4 unplugged, suiButton1 finds none: the list is empty, no controller is
  // current and the titles lose their suffix.
  start.bus().SetPlugged(4, false);
  launcher.show();
  QTest::mouseClick(Control<QPushButton>(&launcher, "suiButton1"), Qt::LeftButton);
  EXPECT_EQ(Control<QComboBox>(&launcher, "ComboBox1")->count(), 0);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Daved");
  EXPECT_EQ(launcher.windowTitle(), "Ziverive-REDUR");
  EXPECT_EQ(start.program->output().targets.CurrentController(), "");

  start.bus().ClearWrites();
  // The tick is called directly; with nothing plugged it writes nothing.
  launcher.Timer1Timer();
  EXPECT_TRUE(start.bus().Writes().empty());

  start.bus().SetPlugged(4, true);
  // Values set before the controller returns show up in the greeting writes: a zero byte, then 9
  // and 120 from these two settings.
  start.program->output().settings.output_delay = 9;
  start.program->output().settings.scan_speed = 120;
  launcher.Timer1Timer();
  EXPECT_EQ(start.program->output().targets.CurrentController(), "ezusb-4");
  EXPECT_EQ(launcher.windowTitle(), "Daved-0");
  EXPECT_EQ(start.bus().Writes(), (std::vector<CapturedWrite>{{"ezusb-4", 2, Bytes{0}},
                                                              {"ezusb-4", 2, Bytes{9, 120}}}));
  // With a controller known the timer leaves it alone.
  start.bus().ClearWrites();
  // Once a controller is current, the tick neither rescans nor writes.
  launcher.Timer1Timer();
  EXPECT_TRUE(start.bus().Writes().empty());
}

TEST(Launcher, AStandInSimulatedControllerIsSaidInTheLauncher) {
  TempFolder home;
  // No simulation options here: the program uses a simulated controller only when it finds no USB
  // one, and otherwise the test is skipped.
  StartupOptions options;
  options.programFolder = home.path();
  ScriptedDialogs dialogs;
  const std::unique_ptr<Program> program = CreateWindows(options, dialogs);
  if (!program->simulatedStandIn()) GTEST_SKIP() << "a USB laser controller is connected";
  // The simulated controller brings its own simulator window and is reported on the launcher's
  // status label.
  ASSERT_NE(program->window("LaserSimulatorWindow"), nullptr);
  EXPECT_EQ(program->output().targets.CurrentController(), "ezusb-0");
  QLabel* status = Control<QLabel>(&program->launcher(), "StatusLabel");
  EXPECT_FALSE(status->isHidden());
  EXPECT_TRUE(status->text().contains("controller simulato"));
}

TEST(Launcher, ALaserDacIsListedByNumberAndNameAndItsProblemsAreSaidWithoutABox) {
  TempFolder home;
  StartupOptions options;
  options.programFolder = home.path();
  ScriptedDialogs dialogs;
  const std::unique_ptr<Program> program = CreateWindows(options, dialogs);
  if (!program->simulatedStandIn()) GTEST_SKIP() << "a USB laser controller is connected";
  TForm15& launcher = program->launcher();
  // An Ether Dream's broadcast, as it sends once a second, until the launcher lists it.
  Socket sender = BindUdp(0);
  // Broadcasts go to the loopback address on the Ether Dream broadcast port.
  const sockaddr_in to = *ResolveIpv4("127.0.0.1", kEtherDreamBroadcastPort);
  std::array<uint8_t, 36> broadcast{0x00, 0x04, 0xa3, 0x12, 0x34, 0x56};
  QComboBox* choice = Control<QComboBox>(&launcher, "ComboBox1");
  // Up to 100 rounds 20 ms apart, about two seconds in all, each sending one broadcast and running
  // one tick until the first entry names the DAC.
  for (int i = 0; i < 100 && !choice->itemText(0).contains("EtherDream"); ++i) {
    ::sendto(sender.fd(), broadcast.data(), broadcast.size(), 0,
             reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    QTest::qWait(20);
    launcher.Timer1Timer();  // a stand-in alone counts as nothing found: it rescans
  }
  // The DAC is listed as Usb-0 followed by its name, with the bare name as tooltip, and the
  // simulated controller is no longer in use.
  EXPECT_EQ(choice->itemText(0), "Usb-0  EtherDream-00:04:a3:12:34:56");
  EXPECT_EQ(choice->itemData(0, Qt::ToolTipRole).toString(), "EtherDream-00:04:a3:12:34:56");
  EXPECT_FALSE(program->simulatedStandIn());
  // The device selection window names it the same way, in its choice and on its check box.
  QWidget* devices = program->window("TForm19");
  EXPECT_EQ(Control<QComboBox>(devices, "ComboBox1")->itemText(0),
            "Usb-0  EtherDream-00:04:a3:12:34:56");
  EXPECT_EQ(Control<QCheckBox>(devices, "CheckBox0")->text(), "Usb-0  EtherDream-00:04:a3:12:34:56");
  EXPECT_EQ(Control<QCheckBox>(devices, "CheckBox0")->toolTip(), "EtherDream-00:04:a3:12:34:56");

  int asked = 0;
  // The problem source reports one problem on its first call and none afterwards.
  launcher.SetDacProblems([&] {
    return ++asked == 1 ? std::vector<std::string>{"EtherDream-test: non risponde"}
                        : std::vector<std::string>{};
  });
  // After two ticks the problem text is on DacStatusLabel, and no message box was shown.
  launcher.Timer1Timer();
  launcher.Timer1Timer();
  QLabel* status = Control<QLabel>(&launcher, "DacStatusLabel");
  EXPECT_FALSE(status->isHidden());
  EXPECT_EQ(status->text(), "Problema con il DAC EtherDream-test: non risponde");
  EXPECT_TRUE(dialogs.messages.empty());
}

// A 1366 x 768 laptop screen leaves about 700 pixels between its task bar and the top, and a
// title bar takes some 30 of them.
constexpr QSize kLaptopWindowArea(1366, 700 - 30);

// Laid out at its size hint, every window fits that area, and none of its controls is squeezed
// below its own least size (names elided on purpose, with an ignored width, aside).
TEST(StartUp, EveryWindowFitsALaptopScreenWithItsControlsWhole) {
  TempFolder home;
  Start start({0}, home.path());
  for (QWidget* window : start.program->windows()) {
    const std::string name = window->objectName().toStdString();
    // The window's minimum size counts where it is larger than its hint.
    const QSize hint = window->sizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(hint.width(), kLaptopWindowArea.width()) << name;
    EXPECT_LE(hint.height(), kLaptopWindowArea.height()) << name;
    // Resized to the hint but never beyond the area, then shown and laid out before any control is
    // measured.
    window->resize(hint.boundedTo(kLaptopWindowArea));
    window->show();
    QCoreApplication::processEvents();
    for (QWidget* control : window->findChildren<QWidget*>()) {
      // Hidden controls and child windows are not measured.
      if (!control->isVisibleTo(window) || control->isWindow()) continue;
      if (control->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) continue;
      // A size the control was given outright counts before the one it would ask for.
      const QSize given = control->minimumSize();
      const QSize asked = control->minimumSizeHint();
      // On each axis a positive explicit minimum wins: minimumSize (0, 24) with a hint of (80, 20)
      // gives a least size of (80, 24).
      const QSize least(given.width() > 0 ? given.width() : asked.width(),
                        given.height() > 0 ? given.height() : asked.height());
      EXPECT_GE(control->width(), least.width())
          << name << " " << control->metaObject()->className() << " "
          << control->objectName().toStdString();
      EXPECT_GE(control->height(), least.height())
          << name << " " << control->metaObject()->className() << " "
          << control->objectName().toStdString();
    }
    // Hidden again so each window is measured on its own.
    window->hide();
  }
}

}  // namespace
}  // namespace daved
