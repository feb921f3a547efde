#pragma once
// Which file a show's music is.

#include <filesystem>
#include <optional>
#include <string>

namespace daved {

// The music text itself when it names an existing file (a relative one from the program
// folder); else the file of the same name in the program folder's "Music" folder, letter case
// ignored (the name is what follows the last "/" or "\", so a path made on another computer
// still finds its song here). Nothing when neither exists.
std::optional<std::filesystem::path> ChooseShowMusic(const std::string& music,
                                                     const std::filesystem::path& programFolder);

}  // namespace daved
