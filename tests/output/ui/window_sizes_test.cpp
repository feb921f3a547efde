// Every output window fits a 1366 x 768 laptop screen, with room for a frame and a task bar.

#include <gtest/gtest.h>

#include <QScreen>
#include <memory>

#include "output/device_selection.h"
#include "output/devices/simulated_controller_bus.h"
#include "output/ui/device_selection_window.h"
#include "output/ui/laser_simulator_window.h"
#include "output/ui/output_settings_window.h"
#include "output/ui/play_window.h"
#include "ui_support.h"

namespace daved {
namespace {

constexpr QSize kScreen(1366, 768 - 40);  // a task bar's worth less

// The window is shown so its frame is laid out. expandedTo keeps the larger of the frame and
// client sizes in case no frame is reported. The minimum size hint is checked too, then the window
// is hidden again.
void ExpectFits(QWidget& window) {
  SCOPED_TRACE(window.objectName().toStdString());
  window.show();
  const QSize frame = window.frameGeometry().size().expandedTo(window.size());
  EXPECT_LE(frame.width(), kScreen.width());
  EXPECT_LE(frame.height(), kScreen.height());
  EXPECT_LE(window.minimumSizeHint().width(), kScreen.width());
  EXPECT_LE(window.minimumSizeHint().height(), kScreen.height());
  window.hide();
}

TEST(WindowSizes, OutputWindowsFitALaptopScreen) {
  // The raw pointer is handed straight to a unique_ptr, so output owns the bus and nothing deletes
  // it here.
  auto* bus = new SimulatedControllerBus({.controllers = 128, .paced = false});
  SharedOutput output{std::unique_ptr<ControllerBus>(bus)};
  testing::ScriptedDialogs dialogs;
  PlayOwners owners;
  std::vector<std::string> config(50, "0");
  WindowServices services{output, dialogs, "/tmp", config, owners};
  DeviceSelection selection(output.bus(), output.targets);
  selection.Scan();

  TForm13 settings(services);
  ExpectFits(settings);
  TForm21 play(services);
  ExpectFits(play);
  TForm19 select(services, selection);
  // Multi-controller mode is switched on after the window is built, and the refresh makes it lay
  // out a box for each of the 128 controllers.
  selection.SetMultiController(true);  // all 128 controller boxes shown
  select.RefreshDeviceSelection();
  ExpectFits(select);
  // Each simulator window gets its own bus, so it is sized for 1, 16 and then 128 controllers.
  for (const int controllers : {1, 16, 128}) {
    SimulatedControllerBus simulated({.controllers = controllers, .paced = false});
    LaserSimulatorWindow simulator(simulated);
    ExpectFits(simulator);
  }
}

}  // namespace
}  // namespace daved
