#pragma once
// Where `daved FILE` opens a file: each window that owns a kind of file joins this table with
// what opens such a file in it, so the command line and a second start know no window.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/file_kind.h"

namespace daved {

class FileRoutes {
 public:
  using Opener = std::function<void(const std::filesystem::path& file)>;

  // The window that opens files of `kind`; a later join for the same kind replaces it.
  void Join(FileKind kind, Opener open) { routes_[kind] = std::move(open); }
  bool Routed(FileKind kind) const { return routes_.contains(kind); }

  // Opens the file in the window of its kind. The message says why not, empty when it did.
  std::string Open(const std::filesystem::path& file) const;

 private:
  std::map<FileKind, Opener> routes_;
};

}  // namespace daved
