/*
 * Builds, reads, checks, mends and writes the Daved.ini line list, and creates the work folders
 * beside it. InitialConfigLines is the reference for both cases: LoadConfig writes it when the
 * file is missing, and MendConfigLines copies its values into bad or missing lines.
 * MendConfigLines runs CheckConfigLines before it changes anything, so the status it returns names
 * the first bad line as the file held it. MendedConfigMessage turns that status into the single
 * text shown to the user, and SaveConfig writes back whatever lines the caller holds.
 */
#include "app/config_file.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "formats/file_io.h"
#include "formats/integer_text.h"
#include "output/output_settings.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

// 0-based index of the one value line that holds a path rather than a number; checking and mending
// both skip it.
constexpr std::size_t kMediaPlayerPathLine = 35;

// The values the drawing editor (lines 1..11) and the show editor (45..49) start with; the output
// settings' own initial values fill lines 13..43.
struct InitialValue {
  std::size_t line;
  const char* name;  // written on the even line above the value
  int value;
};
constexpr std::array kEditorAndShowValues = {
    InitialValue{1, "Background colour", 0},
    InitialValue{3, "Neutral colour", 8},
    InitialValue{5, "Horizontal grid spacing", 20},
    InitialValue{7, "Vertical grid spacing", 20},
    InitialValue{9, "Point spacing", 10},
    InitialValue{11, "Polygon sides", 6},
    InitialValue{45, "Show track 1 controller", 0},
    InitialValue{47, "Show track 2 controller", 1},
    InitialValue{49, "Show track 3 controller", 2},
};
constexpr std::array<const char*, 16> kOutputNames = {
    "Horizontal offset", "Vertical offset", "Rotation angle", "Scan speed",
    "Horizontal size",   "Vertical size",   "Output delay",   "Pipe number",
    "ILDA frame interval", "Text width sizing", "Quick play text width sizing",
    "Media player path", "Red depth", "Green depth", "Blue depth", "Brightness"};

// Text that can be quoted in a message as it is: a file made elsewhere may hold GB18030 bytes
// on a value line, and a shown message stays readable.
bool IsPlainText(std::string_view text) {
  // Only printable ASCII of at most 40 characters passes; anything else leaves the value out of
  // the message instead of quoting it.
  return text.size() <= 40 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

Status PrepareProgramFolder(const fs::path& folder) {
  std::error_code error;
  for (const std::string_view name : kWorkFolders) {
    // create_directories reports no error for a folder that already exists, so a prepared folder
    // passes again; the first failure stops the loop and names that folder.
    fs::create_directories(folder / name, error);
    if (error) {
      return Status::Failed("Impossibile creare la cartella " + (folder / name).string() + " (" +
                            error.message() + ")");
    }
  }
  return {};
}

std::vector<std::string> InitialConfigLines() {
  // Every line starts empty, so any line that no entry below fills is written as an empty line.
  std::vector<std::string> lines(kConfigLineCount);
  for (const InitialValue& v : kEditorAndShowValues) {
    lines[v.line - 1] = v.name;
    lines[v.line] = std::to_string(v.value);
  }
  const OutputSettings initial;
  WriteOutputSettings(initial, lines);
  for (std::size_t i = 0; i < kOutputNames.size(); ++i) {
    lines[kFirstOutputSettingsLine - 1 + 2 * i] = kOutputNames[i];
  }
  return lines;
}

Status LoadConfig(const fs::path& folder, std::vector<std::string>& lines, bool& created) {
  const fs::path path = folder / kConfigFileName;
  created = false;
  std::error_code error;
  // Only a file known to be missing is created; if the existence check itself fails, LoadLines
  // below is tried and reports its own error.
  if (!fs::exists(path, error) && !error) {
    lines = InitialConfigLines();
    created = true;
    return SaveLines(path, lines);
  }
  return LoadLines(path, lines);
}

Status CheckConfigLines(const std::vector<std::string>& lines, std::size_t first,
                        std::size_t last) {
  // `first | 1` rounds an even start up to the next odd line, e.g. 12 becomes 13, so only value
  // lines are tested.
  for (std::size_t line = first | 1; line <= last; line += 2) {
    if (line >= lines.size()) {
      return Status::Failed(std::string(kConfigFileName) + " finisce prima della riga " +
                                std::to_string(line + 1),
                            line);
    }
    if (line == kMediaPlayerPathLine || ParseInt32(lines[line])) continue;
    std::string message = std::string(kConfigFileName) + ", riga " + std::to_string(line + 1) + ": ";
    if (IsPlainText(lines[line])) message += "'" + lines[line] + "' ";
    return Status::Failed(message + "non è un numero intero", line);
  }
  return {};
}

Status MendConfigLines(std::vector<std::string>& lines) {
  // The check runs before anything changes, so the returned status names the first bad line as the
  // file held it.
  const Status firstBad = CheckConfigLines(lines);
  const std::vector<std::string> initial = InitialConfigLines();
  if (lines.size() < initial.size()) {
    lines.insert(lines.end(), initial.begin() + std::ptrdiff_t(lines.size()), initial.end());
  }
  // `lines` now holds at least as many entries as `initial`, so every odd index below
  // initial.size() is in range.
  for (std::size_t line = 1; line < initial.size(); line += 2) {
    if (line != kMediaPlayerPathLine && !ParseInt32(lines[line])) {
      lines[line] = initial[line];
    }
  }
  return firstBad;
}

std::string MendedConfigMessage(const Status& firstBad, const fs::path& folder) {
  return firstBad.error +
         ".\nLe impostazioni mancanti o illeggibili prendono il valore iniziale; alla chiusura " +
         std::string(kConfigFileName) + " viene riscritto completo.\nCartella del programma: " +
         folder.string();
}

Status SaveConfig(const fs::path& folder, const std::vector<std::string>& lines) {
  return SaveLines(folder / kConfigFileName, lines);
}

}  // namespace daved
