#pragma once
// Where the DACs come from: discovery of every kind (the windows' rescans, `daved info --dacs`),
// or a DAC named on the command line (`daved play --dac`).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/status.h"
#include "output/devices/dac_link.h"

namespace daved {

// Ether Dream broadcasts, IDN scans and the Helios DACs on USB.
std::vector<std::unique_ptr<DacFinder>> DiscoveryFinders();

// "etherdream:HOST[:PORT]", "idn:HOST[:PORT]" or "helios:N" (the Nth Helios plugged in, from 0).
// Null with `error` set when the text names no DAC.
std::unique_ptr<DacFinder> NamedDac(const std::string& text, std::string& error);

// The maximum point rate of each DAC by readable name, from "DacRates.ini" in the program
// folder: one "NAME=RATE" a line ("Helios-Stage=25000"). A missing file gives none.
inline constexpr const char* kDacRatesFile = "DacRates.ini";
Status LoadDacMaxRates(const std::filesystem::path& folder, std::map<std::string, int>& rates);

}  // namespace daved
