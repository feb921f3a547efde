/*
 * Reads and writes show files. A show file has a [Music] section whose first line names the music,
 * then three track sections of "name|time" lines. ParseShow fills a TSequence. LoadShowForPlay
 * also loads, through LoadEntryContent, the segment (.sec) or frame list (.ilf) content of each
 * distinct entry name once, and shares it among entries of that name. ShowLines is the writing
 * side.
 */
#include "formats/show_file.h"

#include <map>
#include <optional>
#include <string_view>

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "formats/integer_text.h"
#include "formats/segment_file.h"

namespace daved {
namespace {

constexpr std::string_view kMusicHeader = "[Music]";
constexpr std::string_view kEffectListHeader = "[EffectList]";
constexpr std::array<std::string_view, 3> kTrackHeaders = {"[Track1]", "[Track2]", "[Track3]"};

// Only these four headers end a section, so any other bracketed line inside a track is read as an
// entry.
bool IsHeader(std::string_view line) {
  return line == kMusicHeader || line == kTrackHeaders[0] || line == kTrackHeaders[1] ||
         line == kTrackHeaders[2];
}

// The lines after a header up to the next header or the end of the file, so that a file missing
// a section still reads the others. Empty when the header is missing.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Only the first occurrence of the header counts. For example, {"[Music]", "a.mp3", "[Track1]",
// "x.sec|10"} gives [Music] the span {1, 2} and [Track1] the span {3, 4}.
Span Section(const std::vector<std::string>& lines, std::string_view header) {
  std::size_t begin = 0;
  while (begin < lines.size() && lines[begin] != header) ++begin;
  if (begin == lines.size()) return {};
  std::size_t end = ++begin;
  while (end < lines.size() && !IsHeader(lines[end])) ++end;
  return {begin, end};
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

Status ParseShow(const std::vector<std::string>& lines, TSequence& show) {
  show = {};
  const Span music = Section(lines, kMusicHeader);
  if (music.begin < music.end) show.music = lines[music.begin];

  for (std::size_t track = 0; track < kTrackHeaders.size(); ++track) {
    const Span span = Section(lines, kTrackHeaders[track]);
    for (std::size_t i = span.begin; i < span.end; ++i) {
      // A line without "|" has an empty name and is all time.
      const std::string_view line = lines[i];
      const std::size_t bar = line.find('|');
      TSequenceRecord entry;
      std::string_view time = line;
      // For example, "a.sec| 250 " gives the name "a.sec" and the time 250, and "300" gives an
      // empty name and the time 300.
      if (bar != std::string_view::npos) {
        entry.name = line.substr(0, bar);
        time = line.substr(bar + 1);
      }
      // A time that is empty or all spaces leaves entry.time at the default of TSequenceRecord.
      if (!TrimSpaces(time).empty()) {
        const std::optional<int32_t> value = ParseInt32(TrimSpaces(time));
        // reached is the line's index counted from 0. Records of earlier lines stay in show, and
        // the message quotes the time before trimming.
        if (!value) return Status::Failed(NotAnIntegerMessage(time), i);
        entry.time = *value;
      }
      show.tracks[track].push_back(std::move(entry));
    }
  }
  return {};
}

Status LoadShow(const std::filesystem::path& path, TSequence& show) {
  std::vector<std::string> lines;
  if (Status status = LoadLines(path, lines); !status.ok()) return status;
  return ParseShow(lines, show);
}

Status LoadEntryContent(const std::string& name, const std::filesystem::path& programFolder,
                        std::shared_ptr<const EntryContent>& content) {
  content.reset();
  // The suffix checks are case-sensitive. A name with another ending, or one not found in the
  // Section or Frames folder, returns OK and leaves content null.
  const bool segment = name.ends_with(".sec");
  if (!segment && !name.ends_with(".ilf")) return {};
  const auto file = FindFileByName(programFolder / (segment ? "Section" : "Frames"), name);
  if (!file) return {};
  auto loaded = std::make_shared<EntryContent>();
  Status status;
  if (segment) {
    std::vector<std::string> lines;
    status = LoadLines(*file, lines);
    if (status.ok()) status = ParseSegment(lines, loaded->rows);
    if (status.ok()) {
      std::size_t header = 0;
      while (header < lines.size() && lines[header] != kEffectListHeader) ++header;
      // The effect list is parsed from the line after the first [EffectList] line.
      if (header < lines.size()) loaded->effects = ParseEffectList(lines, header + 1);
    }
  } else {
    status = LoadFrameList(*file, loaded->frames);
  }
  if (!status.ok()) {
    // Half a file would play as something it is not: the entry becomes a pause line.
    std::string where = name;
    // For example, reached 4 is reported as "riga 5". A reached of 0 adds no line number.
    if (status.reached > 0) where += ", riga " + std::to_string(status.reached + 1);
    return Status::Failed(where + ": " + status.error, status.reached);
  }
  content = std::move(loaded);
  return {};
}

Status LoadShowForPlay(const std::filesystem::path& path,
                       const std::filesystem::path& programFolder, ShowForPlay& show) {
  std::vector<std::string> lines;
  if (Status status = LoadLines(path, lines); !status.ok()) return status;
  TSequence read;
  // Entries read before a bad line still play.
  Status first = ParseShow(lines, read);
  show = {};
  show.music = read.music;
  std::map<std::string, std::shared_ptr<const EntryContent>> loaded;
  for (std::size_t t = 0; t < read.tracks.size(); ++t) {
    for (TSequenceRecord& entry : read.tracks[t]) {
      // try_emplace caches content by name, so each name is loaded once, even when loading failed.
      // Every entry of that name then shares the same content, loaded or null.
      auto [at, fresh] = loaded.try_emplace(entry.name);
      if (fresh) {
        if (Status status = LoadEntryContent(entry.name, programFolder, at->second);
            !status.ok() && first.ok()) {
          first = std::move(status);
        }
      }
      show.tracks[t].push_back({std::move(entry.name), entry.time, at->second});
    }
  }
  return first;
}

// Names are written in ASCII lower case, and each empty track is written as a single "|" line.
std::vector<std::string> ShowLines(const TSequence& show) {
  std::vector<std::string> lines{std::string(kMusicHeader), show.music};
  for (std::size_t track = 0; track < kTrackHeaders.size(); ++track) {
    lines.emplace_back(kTrackHeaders[track]);
    for (const TSequenceRecord& entry : show.tracks[track]) {
      lines.push_back(LowerAscii(entry.name) + '|' + std::to_string(entry.time));
    }
    if (show.tracks[track].empty()) lines.emplace_back("|");
  }
  return lines;
}

Status SaveShow(const std::filesystem::path& path, const TSequence& show) {
  return SaveLines(path, ShowLines(show));
}

}  // namespace daved
