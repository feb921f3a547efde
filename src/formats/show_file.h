#pragma once
// Show files (".seq"): the music, then three tracks of "name|time" entries.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/effect_file.h"
#include "formats/status.h"
#include "model/records.h"

namespace daved {

// Replaces the show's music and tracks, without loading the entries' content. A missing
// "[Track2]", "[Track3]" or "[Music]" section leaves that part empty.
Status LoadShow(const std::filesystem::path& path, TSequence& show);
Status ParseShow(const std::vector<std::string>& lines, TSequence& show);
// What a show entry plays: a segment's rows and its effect list, or a frame list's frames.
// Loaded once per distinct file and shared by every entry that names it.
struct EntryContent {
  std::vector<TSectionRecord> rows;  // ".sec"
  EffectList effects;                // the segment's "[EffectList]"
  FrameList frames;                  // ".ilf"
};

// One show entry ready to play: no content when its file is missing, unreadable or of another
// kind, so it plays as a pause line.
struct PlayEntry {
  std::string name;
  int32_t time = 0;
  std::shared_ptr<const EntryContent> content;
};

struct ShowForPlay {
  std::string music;
  std::array<std::vector<PlayEntry>, 3> tracks;
};

// Reads a show and the content of every entry from the program folder's "Section" and
// "Frames" folders, each distinct file once. Every entry is loaded, also after a bad one; the
// first problem comes back ("name, riga N: why"), and a file with a problem gives its entries
// no content. A show line that is not a number ends the tracks there, as LoadShow does.
Status LoadShowForPlay(const std::filesystem::path& path, const std::filesystem::path& programFolder,
                       ShowForPlay& show);
// A ".sec" entry's rows and effect list or an ".ilf" entry's frames; nothing for a missing
// file or another extension (the test is case-sensitive: the editor writes names in lower case).
Status LoadEntryContent(const std::string& name, const std::filesystem::path& programFolder,
                        std::shared_ptr<const EntryContent>& content);

// Names and times are written in lower case; a track without entries is written as "|".
std::vector<std::string> ShowLines(const TSequence& show);
Status SaveShow(const std::filesystem::path& path, const TSequence& show);

}  // namespace daved
