#include "app/ui/startup.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <exception>
#include <map>

#include "app/config_file.h"
#include "app/ui/about_box.h"
#include "app/ui/launcher_window.h"
#include "app/ui/splash_window.h"
#include "convert/ui/converter_window.h"
#include "convert/ui/frame_list_builder_window.h"
#include "convert/ui/ild_to_ilf_window.h"
#include "lamp/ui/lamp_download_window.h"
#include "editor/ui/drawing_editor_window.h"
#include "editor/ui/plotter_dialog.h"
#include "editor/ui/rotation_dialog.h"
#include "output/devices/dac_options.h"
#include "output/devices/joined_controller_bus.h"
#include "output/devices/usb_controller_bus.h"
#include "output/stand_in_bus.h"
#include "output/ui/device_selection_window.h"
#include "output/ui/laser_simulator_window.h"
#include "output/ui/output_settings_window.h"
#include "output/ui/play_window.h"
#include "quickplay/ui/quick_play_window.h"
#include "quickplay/ui/quick_play2_window.h"
#include "segments/ui/effect_editor_window.h"
#include "segments/ui/segment_editor_window.h"
#include "shows/devices/system_music_player.h"
#include "shows/ui/show_editor_window.h"
#include "shows/ui/show_play_controls.h"
#include "ui/window_items.h"
#include "text/ui/text_window.h"
#include "text/ui/text_play_controls.h"

namespace daved {

Program::Program(const StartupOptions& options, Dialogs& dialogs)
    : output_(std::make_unique<SharedOutput>(MakeBus(options))),
      music_(std::make_unique<SystemMusicPlayer>(output_->settings)),
      services_{*output_, dialogs, options.programFolder, config_, playOwners_, *music_},
      selection_(output_->bus(), output_->targets) {
  QGuiApplication::setApplicationDisplayName("Daved");
  // Every Stop of the output settings and play windows ends the music too.
  playOwners_.RegisterEndMusic([this] { music_->Stop(); });
  const Status folders = PrepareProgramFolder(options.programFolder);
  CreateWindows();
  if (!folders.ok()) launcher().AddStartupMessage(QString::fromStdString(folders.error));
  if (joined_ != nullptr) {
    std::map<std::string, int> rates;
    if (const Status s = LoadDacMaxRates(options.programFolder, rates); !s.ok()) {
      launcher().AddStartupMessage(QString::fromStdString(s.error));
    }
    launcher().SetDacProblems([bus = joined_] { return bus->TakeProblems(); });
  }
  if (simulated_ != nullptr && !options.capture.empty()) {
    if (const Status s = simulated_->StartCapture(options.capture); !s.ok()) {
      launcher().AddStartupMessage(QString::fromStdString(s.error));
    }
  }
}

Program::~Program() {
  output_->players().StopAndWait();
  music_->Stop();
  while (!windows_.empty()) windows_.pop_back();
}

std::unique_ptr<ControllerBus> Program::MakeBus(const StartupOptions& options) {
  if (options.simulation) {
    auto simulated = std::make_unique<SimulatedControllerBus>(*options.simulation);
    simulated_ = simulated.get();
    return simulated;
  }
  // The laser DACs are listed beside the USB controllers, numbered in the same space.
  auto joined = std::make_unique<JoinedControllerBus>(std::make_unique<UsbControllerBus>(),
                                                      DiscoveryFinders());
  joined_ = joined.get();
  std::map<std::string, int> rates;
  if (LoadDacMaxRates(options.programFolder, rates).ok()) joined->SetMaxRates(std::move(rates));
  if (options.usbOnly) return joined;
  // USB is always scanned; the stand-in only fills in while it finds nothing.
  auto standIn = std::make_unique<SimulatedControllerBus>(SimulationOptions{});
  simulated_ = standIn.get();
  return std::make_unique<StandInBus>(std::move(joined), std::move(standIn));
}

void Program::CreateWindows() {
  // The launcher loads Daved.ini; the windows after it read their lines while created.
  auto* launcher = new TForm15(services_, selection_);
  windows_.emplace_back(launcher);
  auto* editor = new TForm1(services_);
  windows_.emplace_back(editor);
  auto* outputSettings = new TForm13(services_);
  windows_.emplace_back(outputSettings);
  windows_.emplace_back(new TForm17(services_, *editor));
  auto* selectionWindow = new TForm19(services_, selection_);
  windows_.emplace_back(selectionWindow);
  windows_.emplace_back(new TForm3(*editor));
  // The text window: after the rotation dialog, before the segment editor.
  auto* textWindow = new TForm6(services_, *editor);
  windows_.emplace_back(textWindow);
  // The segment editor: after the text window, before the quick play console.
  auto* segmentEditor = new TForm5(services_);
  windows_.emplace_back(segmentEditor);
  // The quick play console: after the text window and the segment editor, before the show
  // editor. It reads no configuration line.
  auto* quickPlay = new TForm4(services_);
  windows_.emplace_back(quickPlay);
  // The show editor: after the quick play console, before the converter; it reads the tracks'
  // controllers from lines 45, 47 and 49.
  auto* showEditor = new TForm8(services_);
  windows_.emplace_back(showEditor);
  // Its Play, Stop, toggles, clock and music; the tracks play on the controllers found.
  auto* showPlay =
      new ShowPlayControls(*showEditor, services_, [this] { return selection_.found(); });
  // The text window's Riproduzione plays on the console's timers.
  new TextPlayControls(*textWindow, *quickPlay, services_, outputSettings);
  auto* converter = new TForm9(services_);
  windows_.emplace_back(converter);
  windows_.emplace_back(new TForm7(services_));
  windows_.emplace_back(new TAboutBox(services_.programFolder));
  // The effect editor comes after the about box, right before the play window; the segment
  // editor opens it.
  windows_.emplace_back(new TForm20(services_.dialogs, services_.programFolder / "Effect"));
  auto* playWindow = new TForm21(services_);
  windows_.emplace_back(playWindow);
  windows_.emplace_back(new TForm22(services_));
  windows_.emplace_back(new TForm23(services_));
  // The keyboard console comes last of the program's windows.
  auto* quickPlay2 = new TForm29(services_);
  windows_.emplace_back(quickPlay2);
  if (simulated_ != nullptr) windows_.emplace_back(new LaserSimulatorWindow(*simulated_));

  QObject::connect(launcher, &TForm15::controllersRescanned, selectionWindow,
                   &TForm19::RefreshDeviceSelection);
  QObject::connect(launcher, &TForm15::controllersRescanned, showPlay,
                   &ShowPlayControls::RenewTrackDevices);
  QObject::connect(launcher, &TForm15::mainControllerChosen, selectionWindow,
                   &TForm19::ShowMainController);
  QObject::connect(selectionWindow, &TForm19::mainControllerChosen, launcher,
                   &TForm15::ShowMainController);
  // The play window's settings button opens the output settings, and the other way round.
  QObject::connect(playWindow, &TForm21::outputSettingsRequested, outputSettings, [outputSettings] {
    outputSettings->show();
    outputSettings->raise();
    outputSettings->activateWindow();
  });
  QObject::connect(outputSettings, &TForm13::playWindowRequested, playWindow, [playWindow] {
    playWindow->show();
    playWindow->raise();
    playWindow->activateWindow();
  });
  launcher->SetEndMusicProcess([this] { music_->Stop(); });
  launcher->SetWindows(windows());
  editor->SetWindows(windows());
  JoinFileRoutes(*editor, *segmentEditor, *quickPlay);
  segmentEditor->SetWindows(windows());
  quickPlay->SetWindows(windows());
  converter->SetWindows(windows());
  showEditor->SetWindows(windows());
  routes_.Join(FileKind::Show, [showEditor](const std::filesystem::path& file) {
    ShowWindow(showEditor);
    showEditor->OpenShowFile(file);
  });
  quickPlay2->SetWindows(windows());
}

void Program::JoinFileRoutes(TForm1& editor, TForm5& segments, TForm4& quickPlay) {
  // The windows that open a kind of file; the others join as they are built.
  routes_.Join(FileKind::Drawing, [&editor](const std::filesystem::path& file) {
    ShowWindow(&editor);
    editor.OpenDrawingFile(file);
  });
  routes_.Join(FileKind::FrameList, [&editor](const std::filesystem::path& file) {
    ShowWindow(&editor);
    editor.OpenFrameListFile(file);
  });
  routes_.Join(FileKind::Segment, [&segments](const std::filesystem::path& file) {
    ShowWindow(&segments);
    segments.OpenSegmentFile(file);
  });
  routes_.Join(FileKind::Ilda, [&quickPlay](const std::filesystem::path& file) {
    ShowWindow(&quickPlay);
    quickPlay.ShowIldaFile(file);
  });
}

void Program::OpenFile(const std::filesystem::path& file) {
  if (file.empty()) {  // a start without a file: the running program comes to the front
    launcher().show();
    launcher().raise();
    launcher().activateWindow();
    return;
  }
  if (const std::string error = routes_.Open(file); !error.empty()) {
    services_.dialogs.Message(&launcher(), QString::fromStdString(error));
  }
}

std::vector<QWidget*> Program::windows() const {
  std::vector<QWidget*> list;
  for (const auto& w : windows_) list.push_back(w.get());
  return list;
}

TForm15& Program::launcher() const { return static_cast<TForm15&>(*windows_.front()); }

QWidget* Program::window(const QString& name) const {
  for (const auto& w : windows_) {
    if (w->objectName() == name) return w.get();
  }
  return nullptr;
}

std::unique_ptr<Program> CreateWindows(const StartupOptions& options, Dialogs& dialogs) {
  return std::make_unique<Program>(options, dialogs);
}

int RunWindows(int& argc, char** argv, const StartupOptions& options) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Daved");
  LoadAppUiResources();
  QApplication::setWindowIcon(QIcon(":/daved/daved_icon.png"));
  // When Daved already runs, it takes the file and this start ends here.
  SingleInstance instance;
  if (instance.HandToRunning(QString::fromStdString(options.openFile.string()))) return 0;
  TForm14 splash;
  splash.show();
  splash.repaint();
  QApplication::processEvents();

  QtDialogs dialogs;
  std::unique_ptr<Program> program;
  try {
    program = CreateWindows(options, dialogs);
  } catch (const std::exception& error) {  // out of memory, or Qt could not make a window
    splash.close();
    QMessageBox::critical(nullptr, "Daved", QString::fromLocal8Bit(error.what()));
    return 1;
  }
  splash.close();

  TForm15& launcher = program->launcher();
  QObject::connect(&launcher, &TForm15::closed, &app, &QApplication::quit);
  launcher.show();
  instance.Listen([&program](const QString& file) { program->OpenFile(file.toStdString()); });
  QWidget* simulator = program->window("LaserSimulatorWindow");
  if (simulator != nullptr && (options.simulation || program->simulatedStandIn())) {
    simulator->move(launcher.frameGeometry().topRight() + QPoint(16, 0));
    simulator->show();
  }
  launcher.ShowStartupMessages();
  if (!options.openFile.empty()) program->OpenFile(options.openFile);
  return app.exec();
}

}  // namespace daved
