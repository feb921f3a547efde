#pragma once
// The start-up of the windows: every window created once, in a fixed order, the launcher first.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/file_routes.h"
#include "app/single_instance.h"
#include "app/startup_options.h"
#include "output/device_selection.h"
#include "output/music_player.h"
#include "output/shared_output.h"
#include "ui/dialogs.h"
#include "ui/play_owners.h"
#include "ui/window_services.h"

namespace daved {

class TForm1;
class TForm4;
class TForm5;
class TForm15;
class JoinedControllerBus;

// Everything the windows share, and the windows themselves, for the whole run.
class Program {
 public:
  Program(const StartupOptions& options, Dialogs& dialogs);
  // Stops the players first, then the windows go in reverse order, then what they shared.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  SharedOutput& output() { return *output_; }
  // The simulated controllers (the stand-in of a default start included); nullptr with USB
  // controllers only.
  SimulatedControllerBus* simulatedBus() const { return simulated_; }
  // True while one simulated controller stands in because no USB controller was found.
  bool simulatedStandIn() const { return output_->bus().standingIn(); }
  DeviceSelection& selection() { return selection_; }
  std::vector<std::string>& config() { return config_; }
  MusicPlayer& music() { return *music_; }

  // The windows in creation order; each one's objectName is its class name.
  std::vector<QWidget*> windows() const;
  TForm15& launcher() const;
  QWidget* window(const QString& name) const;

  // Where `daved FILE` and the files of later starts open: the window of the file's kind.
  FileRoutes& routes() { return routes_; }
  // Opens the file in its window (a message when no window takes its kind); an empty path
  // brings the launcher to the front.
  void OpenFile(const std::filesystem::path& file);

 private:
  std::unique_ptr<ControllerBus> MakeBus(const StartupOptions& options);
  void CreateWindows();
  void JoinFileRoutes(TForm1& editor, TForm5& segments, TForm4& quickPlay);

  SimulatedControllerBus* simulated_ = nullptr;
  JoinedControllerBus* joined_ = nullptr;  // the USB controllers and the laser DACs
  std::unique_ptr<SharedOutput> output_;
  std::vector<std::string> config_;
  PlayOwners playOwners_;
  std::unique_ptr<MusicPlayer> music_;
  WindowServices services_;
  DeviceSelection selection_;
  FileRoutes routes_;
  std::vector<std::unique_ptr<QWidget>> windows_;
};

// Sets the application title "Daved" and creates every window (the launcher loads Daved.ini,
// which the later windows read while they are created). Needs a QApplication.
std::unique_ptr<Program> CreateWindows(const StartupOptions& options, Dialogs& dialogs);

// The whole start-up: the application object, the splash window, the windows, then the message
// loop until the launcher closes. Returns the exit status.
int RunWindows(int& argc, char** argv, const StartupOptions& options);

}  // namespace daved
