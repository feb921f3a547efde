/*
 * Starts the quick play modes on the shared player host: drawing, ILDA image, segment and
 * scrolling text. Each Play method first calls Begin, which stops the running player and its music
 * and takes play ownership. It then checks and reads the file, builds what the new loop plays, and
 * calls Start. Start numbers the play and registers an end callback that stores that number into
 * ended_, and every loop shares the engine's controls, state and mailbox through Live(). A failure
 * returns a QuickPlayStart with playing false and an Italian message, carrying the file name when
 * there is one.
 */
#include "quickplay/quick_play_engine.h"

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "formats/ilda_file.h"
#include "formats/segment_file.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

std::string NameOf(const fs::path& file) { return file.filename().string(); }

// Why an item does not play: nothing chosen, or its file gone.
std::optional<QuickPlayStart> MissingItem(const fs::path& file) {
  // An empty path gives an empty file name in the result.
  if (file.empty()) return QuickPlayStart{false, "Nessun file selezionato", ""};
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    return QuickPlayStart{false, "File non trovato: " + NameOf(file), NameOf(file)};
  }
  return std::nullopt;
}

QuickPlayStart Unreadable(const fs::path& file, const Status& s, bool with_line) {
  std::string message = NameOf(file);
  // with_line adds the one-based line, so reached 4 shows "riga 5". Parse failures pass true and
  // read failures pass false.
  if (with_line) message += ", riga " + std::to_string(s.reached + 1);
  return {false, message + ": " + s.error, NameOf(file)};
}

}  // namespace

QuickPlayEngine::QuickPlayEngine(SharedOutput& output, std::function<void()> end_music)
    : output_(output), end_music_(std::move(end_music)) {}

LivePlay QuickPlayEngine::Live() {
  // Every loop gets the same controls, state and mailbox, and the quick play colour mode setting.
  return {controls_, state_, output_.settings.quick_play_colour_mode, &mailbox_};
}

void QuickPlayEngine::Begin() {
  // Begin runs before every start, whether or not the file then loads, so a failed start still
  // stops what was playing.
  Stop();
  output_.settings.play_owner.store(kPlayOwnerQuickPlay, std::memory_order_relaxed);
}

void QuickPlayEngine::Stop() {
  output_.players().Stop();
  if (end_music_) end_music_();
}

void QuickPlayEngine::Start(uint8_t player_type, std::unique_ptr<PlayerLoop> loop) {
  const uint64_t play = ++started_;
  // Clearing the shared frame tick keeps a tick set for the old play from counting for the new
  // one.
  output_.flags.frame_tick.store(false, std::memory_order_relaxed);
  // Joins the running player first: the live state is the new loop's alone from here on.
  output_.players().Play(player_type, std::move(loop),
                         [ended = ended_, play] { ended->store(play, std::memory_order_release); });
}

QuickPlayStart QuickPlayEngine::PlayDrawing(const fs::path& file) {
  Begin();
  // play_mode_ is set before the checks, so it names the attempted mode even when nothing plays.
  play_mode_ = kQuickPlayModeDrawing;
  if (auto missing = MissingItem(file)) return *missing;
  Drawing drawing;
  if (Status s = LoadDrawing(file, drawing, 1); !s.ok()) return Unreadable(file, s, false);
  drawing_ = DrawingPlayList(drawing);
  Start(kQuickPlayDrawings,
        std::make_unique<QuickPlayDrawingLoop>(output_.context(), drawing_, Live()));
  return {true, "Inizio disegno", NameOf(file)};
}

QuickPlayStart QuickPlayEngine::PlayIlda(const fs::path& file, const TILDAimage* image) {
  Begin();
  play_mode_ = kQuickPlayModeIlda;
  TILDAimage read;
  Status status;
  // When a caller passes an image already in memory, no file check or read happens and status
  // stays ok.
  if (!image) {
    if (auto missing = MissingItem(file)) return *missing;
    status = LoadIlda(file, read);  // a damaged file plays the frames read before the damage
    image = &read;
  }
  if (image->frames.empty()) {
    // An empty image reports the load error if there was one, else "nessun fotogramma".
    return {false, NameOf(file) + ": " + (status.ok() ? "nessun fotogramma" : status.error),
            NameOf(file)};
  }
  ilda_ = IldaPlayList(*image);
  Start(kQuickPlayIlda, std::make_unique<QuickPlayIldaLoop>(output_.context(), ilda_, Live()));
  // A damaged file still plays, and the message then carries the error instead of the start text.
  if (!status.ok()) return {true, NameOf(file) + ": " + status.error, NameOf(file)};
  return {true, "Inizio immagine ILDA", NameOf(file)};
}

QuickPlayStart QuickPlayEngine::PlaySegment(const fs::path& file) {
  Begin();
  play_mode_ = kQuickPlayModeSegment;
  // Reset before the checks, so a failed start reports zero rows.
  segment_rows_ = 0;
  if (auto missing = MissingItem(file)) return *missing;
  std::vector<std::string> lines;
  if (Status s = LoadLines(file, lines); !s.ok()) return Unreadable(file, s, false);
  std::vector<TSectionRecord> rows;
  // The lines are parsed twice, once for the rows and once for the effects, and either failure
  // reports its line.
  if (Status s = ParseSegment(lines, rows); !s.ok()) return Unreadable(file, s, true);
  SegmentContent content;
  if (Status s = ParseSegmentContent(lines, content); !s.ok()) return Unreadable(file, s, true);
  if (rows.empty()) return {false, NameOf(file) + ": segmento vuoto", NameOf(file)};
  // The effects are published before the loop starts, so the loop sees them from its first pass.
  segment_effects_.publish(MakeEffectListSnapshot(content.effects, -1));
  segment_rows_ = rows.size();
  Start(kQuickPlaySegments,
        MakeQuickPlaySegmentLoop(output_.context(), std::move(rows), segment_effects_,
                                 segment_state_, controls_, &output_.preview, NameOf(file)));
  return {true, "Inizio segmento", NameOf(file)};
}

std::size_t QuickPlayEngine::PlayText(TextScrollDirection direction,
                                     const TextBuildInput& input) {
  Begin();
  output_.players().StopAndWait();  // no text player of before posts to the preview any more
  // Switches ownership from quick play, which Begin set, to text.
  output_.settings.play_owner.store(kPlayOwnerText, std::memory_order_relaxed);
  play_mode_ = kQuickPlayModeText;
  Drawing items = direction == TextScrollDirection::kVertical ? BuildVerticalText(input)
                                                              : BuildHorizontalText(input);
  // The count is taken before the items move into the loop.
  const std::size_t count = items.size();
  // The layout store is emptied before the new loop gets a pointer to it.
  text_layouts_.Clear();
  const TextPlay play{text_parameters_, Live(), input.quick_text_width_sizing, &text_layouts_};
  Start(direction == TextScrollDirection::kVertical ? kVerticalText : kHorizontalText,
        std::make_unique<TextScrollLoop>(output_.context(), direction, std::move(items), play));
  return count;
}

}  // namespace daved
