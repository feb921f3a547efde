/*
 * Resolves a show's music text to a file: first the text as a path from the program folder, then
 * only its last path part looked up in the Music folder.
 */
#include "shows/show_music.h"

#include "formats/file_io.h"

namespace daved {

std::optional<std::filesystem::path> ChooseShowMusic(const std::string& music,
                                                     const std::filesystem::path& programFolder) {
  if (music.empty()) return std::nullopt;
  std::error_code error;
  const std::filesystem::path as_given = programFolder / std::filesystem::path(music);
  if (std::filesystem::is_regular_file(as_given, error)) return as_given;
  // Both separators count, so a name after either kind survives; a text ending in a separator
  // leaves an empty name and no file.
  const std::size_t cut = music.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? music : music.substr(cut + 1);
  if (name.empty()) return std::nullopt;
  return FindFileByName(programFolder / "Music", name);
}

}  // namespace daved
