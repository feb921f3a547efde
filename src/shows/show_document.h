#pragma once
// The show the show editor works on: the music text and three tracks of lines, each line its two
// text cells (file name, time), plus the show's name, the edited track and each track's current
// line. No widget here: each command changes the document and says what to tell the user; the
// window shows the result. The show file is written from the cells.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/records.h"

namespace daved {

inline constexpr int kShowTracks = 3;
inline constexpr char kNewSequenceName[] = "NewSequence";
// The folders below the program folder that the show editor lists.
inline constexpr char kShowsFolder[] = "Sequence";
inline constexpr char kShowSegmentsFolder[] = "Section";
inline constexpr char kShowFrameListsFolder[] = "Frames";
inline constexpr char kShowMusicFolder[] = "Music";

// What the status line says.
inline constexpr char kShowStartMessage[] = "Nuovo Show automatico";
inline constexpr char kNewShowMessage[] = "Crea nuovo show.....";
inline constexpr char kShowExistsMessage[] = "File esistente, falso";
inline constexpr char kShowSavedMessage[] = "Salva show......";
inline constexpr char kShowSavedAsMessage[] = "Salva show con nome";
inline constexpr char kLineInsertedMessage[] = "Inserisci una linea";
inline constexpr char kLineRemovedMessage[] = "Cancella una linea";
inline constexpr char kNoSegmentFoundMessage[] = "Nessun segmento trovato!";
inline constexpr char kNoFrameListFoundMessage[] = "Nessuna immagine trovata!";
// Questions.
inline constexpr char kShowModifiedQuestion[] = "Lo show è stato modificato, vuoi salvarlo?";
inline constexpr char kReplaceShowQuestion[] = "Il file esiste già, vuoi sostituirlo?";

// One track line as its grid row holds it. A fresh line is "", "0".
struct TrackLine {
  std::string name;  // file name with extension, lower case; empty for a pause
  std::string time;  // show ticks, digits only; may be empty after a remove
  friend bool operator==(const TrackLine&, const TrackLine&) = default;
};
using Track = std::vector<TrackLine>;
enum TrackColumn { kLineNameColumn = 0, kLineTimeColumn = 1 };

// Which list a file for a new line comes from.
enum class LineSource { Segment, Frames };

struct ShowOutcome {
  bool done = false;    // the document changed
  std::string message;  // for the status line, when the command has one
  std::string error;    // a bad file or a refused text: show it; nothing was changed

  static ShowOutcome Done(std::string message = {}) { return {true, std::move(message), {}}; }
  static ShowOutcome Failed(std::string error) { return {false, {}, std::move(error)}; }
  static ShowOutcome Nothing(std::string message = {}) { return {false, std::move(message), {}}; }
};

// Where a show named by the user is written: `<Sequence>/<name>.seq`, or the show of that name
// already there (found ignoring letter case), which `replaces` then says.
struct ShowTarget {
  std::filesystem::path path;  // empty: nothing to write (a blank name, or `error`)
  bool replaces = false;
  std::string error;
};
ShowTarget ShowTargetFor(const std::string& typed, const std::filesystem::path& showsFolder);

// The time a new line gets from its file: a segment's row times added up, a frame list's
// number of frames (its lines divided by two). A missing file gives 0; a bad one an error
// naming file and line.
struct LineTime {
  int64_t ticks = 0;
  std::string error;
};
LineTime LineTimeOf(const std::filesystem::path& file, LineSource source);

// The find boxes: `extension` appended unless the answer already ends in it (letter case
// counting), then looked up in `names` ignoring case. The row found, or -1.
int FindListedFile(const std::string& answer, const char* extension,
                   const std::vector<std::string>& names);

// Asks before a list's file goes: Yes moves it to the trash. `ask` gets the question and says
// whether the answer was Yes.
struct TrashOutcome {
  bool trashed = false;
  std::string neighbour;  // the file to select afterwards: the next one, else the previous one
  std::string error;      // the file could not go to the trash and stays where it is
};
TrashOutcome TrashListedFile(const std::filesystem::path& folder,
                             const std::vector<std::string>& names, int row,
                             const std::function<bool(const std::string&)>& ask);

class ShowDocument {
 public:
  // "NewSequence", no music, each track one fresh line.
  ShowDocument();

  // --- What the window shows ---
  const std::string& name() const { return name_; }  // `suiEdit1`
  const std::string& music() const { return music_; }  // `suiEdit3`
  const Track& track(int track) const { return tracks_[std::size_t(track)]; }
  int currentLine(int track) const { return current_[std::size_t(track)]; }
  int editedTrack() const { return edited_; }  // `suiRadioGroup1`
  // Lines, music or name changed since the show was made, opened or saved.
  bool modified() const { return modified_; }

  // The cells as a show record (times of empty cells read 0), and the file written from them.
  TSequence sequence() const;
  std::vector<std::string> fileLines() const;

  // --- Selection ---
  void SelectTrack(int track);
  // Makes `line` current in `track` and that track the edited one.
  void SelectLine(int track, int line);

  // --- Show files ---
  // "Nuovo": refused with "File esistente, falso" when `shows` (the show list) holds the name
  // + ".seq" ignoring case, and with "Nome file non valido" for a name that is no file name.
  ShowOutcome NewShow(const std::string& answer, const std::vector<std::string>& shows);
  // Reads the whole file first: a bad one changes nothing and the error names file and line.
  ShowOutcome Open(const std::filesystem::path& path);
  // Writes the cells to `path` (through a temporary file); the show takes its name.
  ShowOutcome Save(const std::filesystem::path& path, const char* message);

  // --- Music ---
  // "Trova": a file inside `musicFolder` is kept as its bare name, any other as its full path.
  ShowOutcome ChooseMusic(const std::filesystem::path& file,
                          const std::filesystem::path& musicFolder);
  ShowOutcome SetMusic(const std::string& typed);  // typed into `suiEdit3`

  // --- Lines (each needs a show name; a blank one does nothing) ---
  // Add to `track`: its only line when that names nothing, else a new last line. `file` is the
  // list's selected file (empty: none); its time comes from the file.
  ShowOutcome AddLine(int track, const std::filesystem::path& file, LineSource source);
  // Insert into the edited track at its current line, with time `holdCount` (`suiEdit2`).
  ShowOutcome InsertLine(const std::filesystem::path& file, const std::string& holdCount);
  ShowOutcome RemoveLine();
  ShowOutcome MoveLineUp();
  ShowOutcome MoveLineDown();
  // A row dragged to another place in its track.
  ShowOutcome MoveLine(int track, int from, int to);
  // A typed cell: names take no "|" or line break and are kept in lower case; times take
  // digits only. An error leaves the cell as it was.
  ShowOutcome SetCell(int track, int line, int column, const std::string& typed);

 private:
  bool HasName() const;
  Track& edited() { return tracks_[std::size_t(edited_)]; }
  void Changed() { modified_ = true; }

  std::string name_ = kNewSequenceName;
  std::string music_;
  std::array<Track, kShowTracks> tracks_;
  std::array<int, kShowTracks> current_{};
  int edited_ = 0;
  bool modified_ = false;
};

}  // namespace daved
