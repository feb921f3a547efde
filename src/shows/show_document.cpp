/*
 * Holds the show being edited: its name, its music line, and a fixed set of tracks, each a list of
 * name and time text lines with one current line per track. It turns the show into a parsed
 * sequence or into the lines of a .seq file. Edits return a ShowOutcome (nothing, done or failed)
 * and call Changed only when something really changed. Open and Save clear the modified flag. Most
 * line edits do nothing until the show has a name. The free helpers resolve a typed show name to a
 * file, measure a file for a new line, find a listed file and move one to the trash.
 */
#include "shows/show_document.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "convert/converter_rules.h"
#include "formats/file_io.h"
#include "formats/integer_text.h"
#include "formats/segment_file.h"
#include "formats/show_file.h"
#include "formats/text_encoding.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

constexpr char kShowExtension[] = ".seq";
// The empty name with time "0" that fills each track of a new show, and any track that opens
// empty.
const TrackLine kFreshLine{"", "0"};

// Only spaces and tabs are trimmed, and all-blank text becomes empty: "  ab \t" gives "ab".
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Names are kept in lower case, in any script, as they are matched to files ignoring case.
std::string Lower(const std::string& text) {
  return QString::fromStdString(text).toLower().toStdString();
}

std::string ShownName(const fs::path& path) { return DecodeLine(path.filename().string()); }

// A show's name is its file's name without the extension.
std::string ShowNameOf(const fs::path& path) {
  std::string name = ShownName(path);
  // Cuts the last four characters, the length of kShowExtension: "Intro.seq" gives "Intro". A name
  // shorter than four characters is kept whole.
  if (name.size() >= 4) name.resize(name.size() - 4);
  return name;
}

// A typed show name must name a file in the show folder, never a path out of it.
bool IsFileName(const std::string& name) {
  // Rejects any forward or back slash, and the names "." and "..", so a typed name cannot step out
  // of the folder.
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// The rows Insert and Remove shift keep their text, except that an empty time becomes "0", as
// each row is written back from its "name|time" text.
TrackLine Shifted(const TrackLine& line) { return {line.name, line.time.empty() ? "0" : line.time}; }

}  // namespace

// Blank typing gives an empty target. A file that FindFileByName finds keeps its own path and is
// marked as existing. Otherwise the target is a new file in the show folder.
ShowTarget ShowTargetFor(const std::string& typed, const fs::path& showsFolder) {
  const std::string name = Trimmed(typed);
  if (name.empty()) return {};
  if (!IsFileName(name)) return {{}, false, kInvalidNameMessage};
  const std::string file = name + kShowExtension;
  if (const auto existing = FindFileByName(showsFolder, file)) return {*existing, true, {}};
  return {showsFolder / file, false, {}};
}

LineTime LineTimeOf(const fs::path& file, LineSource source) {
  std::error_code ec;
  // An empty path or a missing file gives zero ticks with no error, so the line is still added
  // with time 0.
  if (file.empty() || !fs::is_regular_file(file, ec)) return {};
  if (source == LineSource::Segment) {
    int64_t duration = 0;
    if (const Status status = SegmentDuration(file, duration); !status.ok()) {
      return {0, FileErrorText(file, status, true)};
    }
    return {duration, {}};
  }
  std::vector<std::string> lines;
  if (const Status status = LoadLines(file, lines); !status.ok()) {
    return {0, FileErrorText(file, status, false)};
  }
  // Any other file counts half its line count: 11 lines give 5.
  return {int64_t(lines.size() / 2), {}};
}

int FindListedFile(const std::string& answer, const char* extension,
                   const std::vector<std::string>& names) {
  // The answer is trimmed and given the extension before the search. The first row that matches
  // ignoring case wins, and -1 means no match.
  const std::string wanted = WithExactExtension(Trimmed(answer), extension);
  for (std::size_t row = 0; row < names.size(); ++row) {
    if (SameNameIgnoringCase(names[row], wanted)) return int(row);
  }
  return -1;
}

TrashOutcome TrashListedFile(const fs::path& folder, const std::vector<std::string>& names,
                             int row, const std::function<bool(const std::string&)>& ask) {
  // A row out of range, or a refused question, returns the default outcome and moves nothing.
  if (row < 0 || row >= int(names.size())) return {};
  const std::string shown = DecodeLine(names[std::size_t(row)]);
  if (!ask("Vuoi spostare nel cestino il file " + shown + "?")) return {};
  const fs::path path = folder / names[std::size_t(row)];
  if (!QFile::moveToTrash(QFile::decodeName(path.c_str()))) {
    return {false, {},
            "Impossibile spostare nel cestino il file " + shown + ": il file resta dov'è."};
  }
  // The row to select next is the following one, else the previous one, else none. With rows a, b,
  // c, removing row 2 gives "b"; removing the only row gives "".
  const std::size_t next = std::size_t(row) + 1;
  std::string neighbour = next < names.size() ? names[next]
                          : row > 0           ? names[std::size_t(row) - 1]
                                              : std::string();
  return {true, std::move(neighbour), {}};
}

// Every track starts with one fresh line, so a grid is never empty.
ShowDocument::ShowDocument() { tracks_.fill({kFreshLine}); }

TSequence ShowDocument::sequence() const {
  TSequence show;
  show.music = music_;
  for (std::size_t t = 0; t < tracks_.size(); ++t) {
    for (const TrackLine& line : tracks_[t]) {
      // Time cells hold digits only, within range.
      show.tracks[t].push_back({line.name, ParseInt32(line.time).value_or(0), {}, {}});
    }
  }
  return show;
}

std::vector<std::string> ShowDocument::fileLines() const {
  std::vector<std::string> lines{"[Music]", music_};
  for (std::size_t t = 0; t < tracks_.size(); ++t) {
    lines.push_back("[Track" + std::to_string(t + 1) + "]");
    // Names are written in lower case, and times exactly as their text, so an empty time is
    // written as "name|".
    for (const TrackLine& line : tracks_[t]) lines.push_back(Lower(line.name) + '|' + line.time);
  }
  return lines;
}

// A track out of range is clamped to the first or the last one.
void ShowDocument::SelectTrack(int track) { edited_ = std::clamp(track, 0, kShowTracks - 1); }

void ShowDocument::SelectLine(int track, int line) {
  SelectTrack(track);
  // The clamp's upper bound stays at 0 or more, because no track is ever left without a line.
  current_[std::size_t(edited_)] = std::clamp(line, 0, int(edited().size()) - 1);
}

bool ShowDocument::HasName() const { return !Trimmed(name_).empty(); }

// --- Show files ----------------------------------------------------------------------------

ShowOutcome ShowDocument::NewShow(const std::string& answer, const std::vector<std::string>& shows) {
  const std::string name = Trimmed(answer);
  if (name.empty()) return ShowOutcome::Nothing();
  if (!IsFileName(name)) return ShowOutcome::Nothing(kInvalidNameMessage);
  const std::string file = name + kShowExtension;
  // The clash check ignores case, so "Intro" is refused when "intro.seq" is listed.
  if (std::any_of(shows.begin(), shows.end(),
                  [&](const std::string& s) { return SameNameIgnoringCase(s, file); })) {
    return ShowOutcome::Nothing(kShowExistsMessage);
  }
  tracks_.fill({kFreshLine});
  current_.fill(0);
  name_ = name;
  modified_ = false;  // nothing of it is written yet, and nothing is in it to lose
  return ShowOutcome::Done(kNewShowMessage);
}

ShowOutcome ShowDocument::Open(const fs::path& path) {
  std::vector<std::string> lines;
  if (Status status = LoadLines(path, lines); !status.ok()) {
    return ShowOutcome::Failed(FileErrorText(path, status, false));
  }
  TSequence show;
  if (Status status = ParseShow(lines, show); !status.ok()) {
    return ShowOutcome::Failed(FileErrorText(path, status, true));
  }
  for (std::size_t t = 0; t < tracks_.size(); ++t) {
    Track track;
    for (const TSequenceRecord& entry : show.tracks[t]) {
      // Parsed times come back as decimal text, as SetCell would store them.
      track.push_back({entry.name, std::to_string(entry.time)});
    }
    if (track.empty()) track.push_back(kFreshLine);  // a grid always has a line
    tracks_[t] = std::move(track);
  }
  current_.fill(0);
  music_ = show.music;
  name_ = ShowNameOf(path);
  modified_ = false;
  return ShowOutcome::Done();
}

ShowOutcome ShowDocument::Save(const fs::path& path, const char* message) {
  // On a failed write, the name and the modified flag stay as they were.
  if (const Status status = SaveLines(path, fileLines()); !status.ok()) {
    return ShowOutcome::Failed(FileErrorText(path, status, false));
  }
  name_ = ShowNameOf(path);
  modified_ = false;
  return ShowOutcome::Done(message);
}

// --- Music ---------------------------------------------------------------------------------

ShowOutcome ShowDocument::ChooseMusic(const fs::path& file, const fs::path& musicFolder) {
  std::error_code ec;
  if (file.empty() || !fs::is_regular_file(file, ec)) return ShowOutcome::Nothing();
  const auto folderText = [](const fs::path& folder) {
    return Lower(DecodeLine(fs::absolute(folder).lexically_normal().string()));
  };
  // Both folders are made absolute, normalised, decoded and put in lower case, each with a
  // trailing separator. A file directly in the music folder is stored by its name alone; any other
  // file is stored by its full path.
  const bool inMusic = folderText(file.parent_path() / "") == folderText(musicFolder / "");
  return SetMusic(inMusic ? ShownName(file) : DecodeLine(file.string()));
}

ShowOutcome ShowDocument::SetMusic(const std::string& typed) {
  // A line break would split the music line of the saved file.
  if (typed.find_first_of("\r\n") != std::string::npos) {
    return ShowOutcome::Failed("Il nome della musica non può contenere un a capo");
  }
  // The same text again is not a change, so Changed is not called.
  if (typed == music_) return ShowOutcome::Nothing();
  music_ = typed;
  Changed();
  return ShowOutcome::Done();
}

// --- Lines ---------------------------------------------------------------------------------

ShowOutcome ShowDocument::AddLine(int track, const fs::path& file, LineSource source) {
  if (!HasName() || track < 0 || track >= kShowTracks) return ShowOutcome::Nothing();
  const LineTime time = LineTimeOf(file, source);
  if (!time.error.empty()) return ShowOutcome::Failed(time.error);
  // Clamped to the int32 range, since time cells are read back as int32.
  const int64_t ticks = std::min<int64_t>(time.ticks, std::numeric_limits<int32_t>::max());
  Track& lines = tracks_[std::size_t(track)];
  // A track whose only line has a blank name gets that line overwritten rather than a second line
  // appended, so no empty line stays in front.
  const bool reuse = lines.size() == 1 && Trimmed(lines[0].name).empty();
  if (!reuse) lines.emplace_back();
  lines.back() = {file.empty() ? std::string() : Lower(ShownName(file)), std::to_string(ticks)};
  current_[std::size_t(track)] = int(lines.size()) - 1;
  Changed();
  return ShowOutcome::Done();
}

ShowOutcome ShowDocument::InsertLine(const fs::path& file, const std::string& holdCount) {
  if (!HasName()) return ShowOutcome::Nothing();
  // A hold count that is not a number becomes 0.
  const std::optional<int32_t> hold = ParseInt32(Trimmed(holdCount));
  const TrackLine line{file.empty() ? std::string() : Lower(ShownName(file)),
                       std::to_string(hold.value_or(0))};
  Track& lines = edited();
  int& current = current_[std::size_t(edited_)];
  // Changed is called before the branch, so both paths below mark the show as changed.
  Changed();
  if (lines.size() == 1 && Trimmed(lines[0].name).empty()) {
    lines[0] = line;
    return ShowOutcome::Done();
  }
  // The new line takes the current row, pushing the old one down. With A, B, C and current 1, the
  // result is A, new, B, C, and current now points at the new line.
  for (std::size_t i = std::size_t(current); i < lines.size(); ++i) lines[i] = Shifted(lines[i]);
  lines.insert(lines.begin() + current, line);
  return ShowOutcome::Done(kLineInsertedMessage);
}

ShowOutcome ShowDocument::RemoveLine() {
  if (!HasName()) return ShowOutcome::Nothing();
  Track& lines = edited();
  int& current = current_[std::size_t(edited_)];
  Changed();
  if (lines.size() == 1) {
    // The last remaining line is blanked, leaving both cells empty, rather than removed.
    lines[0] = {};
    return ShowOutcome::Done();
  }
  lines.erase(lines.begin() + current);
  for (std::size_t i = std::size_t(current); i < lines.size(); ++i) lines[i] = Shifted(lines[i]);
  // Removing the last row moves the selection back: 3 rows with current 2 become 2 rows with
  // current 1.
  current = std::min(current, int(lines.size()) - 1);
  return ShowOutcome::Done(kLineRemovedMessage);
}

ShowOutcome ShowDocument::MoveLineUp() {
  if (!HasName()) return ShowOutcome::Nothing();
  const int current = current_[std::size_t(edited_)];
  if (current < 1) return ShowOutcome::Nothing();
  return MoveLine(edited_, current, current - 1);
}

ShowOutcome ShowDocument::MoveLineDown() {
  if (!HasName()) return ShowOutcome::Nothing();
  const int current = current_[std::size_t(edited_)];
  if (current + 1 >= int(edited().size())) return ShowOutcome::Nothing();
  return MoveLine(edited_, current, current + 1);
}

ShowOutcome ShowDocument::MoveLine(int track, int from, int to) {
  if (track < 0 || track >= kShowTracks) return ShowOutcome::Nothing();
  Track& lines = tracks_[std::size_t(track)];
  const int last = int(lines.size()) - 1;
  if (from < 0 || from > last) return ShowOutcome::Nothing();
  // The target is clamped, and the current line follows it even when nothing moves.
  to = std::clamp(to, 0, last);
  current_[std::size_t(track)] = to;
  if (from == to) return ShowOutcome::Nothing();
  TrackLine moved = std::move(lines[std::size_t(from)]);
  lines.erase(lines.begin() + from);
  lines.insert(lines.begin() + to, std::move(moved));
  Changed();
  return ShowOutcome::Done();
}

ShowOutcome ShowDocument::SetCell(int track, int line, int column, const std::string& typed) {
  if (track < 0 || track >= kShowTracks || line < 0 ||
      line >= int(tracks_[std::size_t(track)].size())) {
    return ShowOutcome::Nothing();
  }
  TrackLine& cells = tracks_[std::size_t(track)][std::size_t(line)];
  std::string text;
  if (column == kLineNameColumn) {
    // A "|" would split the name and time on save, and a line break would split the line.
    if (typed.find_first_of("|\r\n") != std::string::npos) {
      return ShowOutcome::Failed("Un nome di file non può contenere \"|\" né un a capo: " + typed);
    }
    text = Lower(Trimmed(typed));
  } else {
    text = Trimmed(typed);
    // Only digits may appear. An empty cell stays empty, digits beyond the int32 range are
    // refused, and leading zeros go: "007" is stored as "7".
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::optional<int32_t> value = ParseInt32(text);
    if (!digits || (!text.empty() && !value)) {
      return ShowOutcome::Failed("Il tempo si scrive con sole cifre: " + typed);
    }
    if (value) text = std::to_string(*value);
  }
  std::string& cell = column == kLineNameColumn ? cells.name : cells.time;
  // An unchanged cell reports nothing and does not call Changed.
  if (cell == text) return ShowOutcome::Nothing();
  cell = std::move(text);
  Changed();
  return ShowOutcome::Done();
}

}  // namespace daved
