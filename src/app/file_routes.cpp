/*
 * Looks up the opener registered for the file's kind and calls it; a kind with no opener yields a
 * message instead.
 */
#include "app/file_routes.h"

namespace daved {

std::string FileRoutes::Open(const std::filesystem::path& file) const {
  const auto route = routes_.find(KindOf(file));
  if (route == routes_.end()) {
    return "Nessuna finestra apre i file " + file.extension().string() + ": " +
           file.filename().string();
  }
  route->second(file);
  return {};
}

}  // namespace daved
