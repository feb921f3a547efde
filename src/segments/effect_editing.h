#pragma once
// What the effect editor does to its list of lines, its value boxes and its file name, without
// a window: "Aggiungi", the number a value box commits, and where "&Ok" writes the effect.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert/name_lists.h"
#include "formats/status.h"

namespace daved {

inline constexpr char kNoEffectNameMessage[] = "请输入文件名";
inline constexpr char kReplaceEffectQuestion[] = "此效果已存在,你要替换吗?";
inline constexpr char kBadEffectNameMessage[] =
    "Nome file non valido: non può contenere \"/\" o \"\\\" e deve avere un nome prima di \".ect\"";

// The editor's list holds the lines as listed, each followed by its caption; "Inserisci", "Su",
// "Giu", "Rimuovi" and "Cancella" follow the rules of every such list (convert/name_lists.h).
// "Aggiungi" appends; the first line becomes current when none was.
void AddEffectLine(NameList& list, std::string line);

// The lines as stored and handed back: each cut before its first "(".
std::vector<std::string> StoredEffectLines(const std::vector<std::string>& listed);
// Stored lines as the editor lists them: each followed by its code's caption.
std::vector<std::string> ListedEffectLines(const std::vector<std::string>& stored);

// The value a value box commits on Enter or when it loses focus: its number when it is 0..255,
// the track bar's value when it is empty, 256 or more, or not a number.
int CommittedTrackValue(std::string_view text, int trackBarValue);

// The name box's text as a file name: "Test.ECT" is saved as Test.ECT and leaves "Test" in the
// box; "wave" is saved as wave.ect. `error` says why nothing can be saved: an empty box, a
// name holding "/" or "\", or nothing before ".ect".
struct EffectFileName {
  std::string fileName;  // in the effect folder
  std::string boxName;   // what the name box holds afterwards; the effect is boxName + ".ect"
  std::string error;
};
EffectFileName ChooseEffectFileName(std::string_view typed);

// Where `fileName` is saved in `folder`: the file already there whose name matches ignoring
// letter case (its own name kept), else a new file of that name.
struct EffectFileTarget {
  std::filesystem::path path;
  bool exists = false;
};
EffectFileTarget FindEffectFileTarget(const std::filesystem::path& folder,
                                      const std::string& fileName);

// Writes the effect file: "EffectName=" boxName ".ect", then the listed lines without their
// captions. The folder is made first when it is missing.
Status WriteEffectFile(const std::filesystem::path& path, const std::string& boxName,
                       const std::vector<std::string>& listed);

}  // namespace daved
