/*
 * Window-free pieces of the effect editor. Listed lines carry captions, which StoredEffectLines
 * strips before saving and ListedEffectLines adds back after loading. A typed value becomes the
 * number a value box commits. A typed name becomes a file name, and the fileName and boxName from
 * ChooseEffectFileName feed FindEffectFileTarget and WriteEffectFile in turn.
 */
#include "segments/effect_editing.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "formats/effect_file.h"
#include "formats/file_io.h"
#include "segments/effects.h"

namespace daved {

void AddEffectLine(NameList& list, std::string line) {
  list.names.push_back(std::move(line));
  if (list.current < 0) list.current = 0;
}

std::vector<std::string> StoredEffectLines(const std::vector<std::string>& listed) {
  std::vector<std::string> stored;
  stored.reserve(listed.size());
  for (const std::string& line : listed) stored.emplace_back(WithoutCaption(line));
  return stored;
}

std::vector<std::string> ListedEffectLines(const std::vector<std::string>& stored) {
  std::vector<std::string> listed;
  listed.reserve(stored.size());
  for (const std::string& line : stored) listed.push_back(WithCaption(line));
  return listed;
}

int CommittedTrackValue(std::string_view text, int trackBarValue) {
  // Leading zeros are skipped before the digits are counted, so "0255" commits 255 and "000"
  // commits 0, while "1000" keeps the track bar's value.
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
  const std::string_view digits = text.substr(first);
  // The digit check runs over the whole text, so "-5" or " 7" also keep the track bar's value.
  if (text.empty() || digits.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return trackBarValue;
  }
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value <= 255 ? value : trackBarValue;
}

EffectFileName ChooseEffectFileName(std::string_view typed) {
  if (typed.empty()) return {{}, {}, kNoEffectNameMessage};
  constexpr std::string_view kExtension = ".ect";
  // Only the last four characters are compared, lowered for ASCII letters only, so ".ECT" and
  // ".Ect" both count as the extension.
  std::string lowered(typed.size() >= kExtension.size() ? typed.substr(typed.size() - 4) : "");
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  EffectFileName name;
  if (lowered == kExtension) {
    name.fileName = typed;
    name.boxName = typed.substr(0, typed.size() - kExtension.size());
  } else {
    name.fileName = std::string(typed) + std::string(kExtension);
    name.boxName = typed;
  }
  // A name is a file in the effect folder: never a path, never just the extension.
  if (name.boxName.empty() || typed.find_first_of("/\\") != std::string_view::npos) {
    return {{}, {}, kBadEffectNameMessage};
  }
  return name;
}

EffectFileTarget FindEffectFileTarget(const std::filesystem::path& folder,
                                      const std::string& fileName) {
  // A match keeps its own spelling on disk, so an existing "WAVE.ECT" is overwritten rather than a
  // second "wave.ect" being created beside it.
  if (const auto found = FindFileByName(folder, fileName)) return {*found, true};
  return {folder / fileName, false};
}

Status WriteEffectFile(const std::filesystem::path& path, const std::string& boxName,
                       const std::vector<std::string>& listed) {
  std::error_code ec;
  // The error_code overload stops a failed folder creation from throwing; the status from
  // SaveEffect then reports the failure.
  std::filesystem::create_directories(path.parent_path(), ec);  // a failure shows on writing
  return SaveEffect(path, boxName, StoredEffectLines(listed));
}

}  // namespace daved
