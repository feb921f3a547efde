/*
 * Resets the current controller and, when multi-controller output is on, each selected controller.
 * Each one's pipes are aborted before the reset. Returns one message per failed reset, named by
 * its list name.
 */
#include "output/controller_reset.h"

namespace daved {

std::vector<std::string> ResetControllers(ControllerBus& bus, const OutputTargets& targets) {
  std::vector<std::string> failures;
  const auto reset = [&](const std::string& device, std::initializer_list<int> pipes,
                         const std::string& list_name) {
    for (const int pipe : pipes) bus.abortPipe(device, pipe);
    if (!bus.reset(device)) failures.push_back("Failed to reset " + list_name);
  };
  const std::string current = targets.CurrentController();
  // The current controller has pipes 1, 3 and 5 aborted; the selected ones have pipes 1, 2 and 3
  // aborted.
  reset(current, {1, 3, 5}, ListNameOfDevice(current));
  if (targets.MultiController()) {
    for (const std::string& entry : targets.SelectedControllers()) {
      reset(DeviceNameOfEntry(entry), {1, 2, 3}, entry);
    }
  }
  return failures;
}

}  // namespace daved
