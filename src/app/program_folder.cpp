/*
 * Picks the folder that holds Daved.ini and the work folders, in a fixed order of preference.
 * ChooseProgramFolder works only from the inputs it is given. ProgramFolder fills those inputs
 * from this process's environment and executable path.
 */
#include "app/program_folder.h"

#include <cstdlib>
#include <system_error>

#include "app/config_file.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Any filesystem error counts as not existing, so an unreadable path gives false instead of
// throwing.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// CMake marks the top of every build tree with its cache.
bool InsideBuildTree(const fs::path& folder) {
  // Walks from the folder up to the root and stops there, because the root's parent is itself. For
  // example, /a/b checks /a/b, then /a, then /.
  for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
    if (Exists(p / "CMakeCache.txt")) return true;
    if (p == p.root_path()) break;
  }
  return false;
}

bool IsPortableInstall(const fs::path& folder) {
  return !folder.empty() && Exists(folder / kConfigFileName) && !InsideBuildTree(folder);
}

}  // namespace

fs::path ChooseProgramFolder(const ProgramFolderInputs& inputs) {
  if (!inputs.home_option.empty()) return inputs.home_option;
  if (!inputs.daved_home.empty()) return inputs.daved_home;
  if (IsPortableInstall(inputs.executable_folder)) return inputs.executable_folder;
  // A relative XDG_DATA_HOME is invalid and to be ignored.
  const fs::path data = fs::path(inputs.xdg_data_home).is_absolute()
                            ? fs::path(inputs.xdg_data_home)
                            : fs::path(inputs.home) / ".local" / "share";
  return data / "daved";
}

fs::path ProgramFolder(const std::string& home_option) {
  std::error_code error;
  // Reads the executable's path through Linux's /proc. On failure the executable folder is empty,
  // which IsPortableInstall rejects.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return ChooseProgramFolder({home_option, Environment("DAVED_HOME"),
                              error ? fs::path() : executable.parent_path(),
                              Environment("XDG_DATA_HOME"), Environment("HOME")});
}

}  // namespace daved
