#pragma once
// What the converter's window tests create their windows with: scripted dialogs and a
// temporary program folder holding the work folders.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/devices/simulated_controller_bus.h"
#include "output/shared_output.h"
#include "test_support.h"
#include "ui/play_owners.h"
#include "ui/window_services.h"
#include "ui_support.h"

namespace daved::testing {

struct ConvertServices {
  ConvertServices() {
    for (const char* folder : {"Drawing", "Frames", "ILDAimage"}) {
      std::filesystem::create_directories(home / folder);
    }
  }
  SharedOutput output{std::make_unique<SimulatedControllerBus>(SimulationOptions{.paced = false})};
  ScriptedDialogs dialogs;
  TempFolder home;
  std::vector<std::string> config = std::vector<std::string>(50, "0");
  PlayOwners owners;
  WindowServices services{output, dialogs, home.path(), config, owners};
};

}  // namespace daved::testing
