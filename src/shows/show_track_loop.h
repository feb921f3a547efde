#pragma once
// One show track (`TCustomMyThread` runs it): the track's lines in order, each for its time in
// show ticks, on the track's own controller.
//
// Time. The window hands every show tick to each track as a count of ticks not yet taken; a
// track takes them all at once (dropping them while paused), so a late timer or a slow write
// delays a line by at most a pass and never loses a tick. Line k runs while the ticks taken
// minus the times of the lines before it (each at least 0) stay below its time, so every line
// starts at its scheduled tick, whatever the passes before it took.
//
// Kinds of line. A frame list (".ilf" with frames, hold count above 0) sends each frame until
// the hold count of ticks passed; a segment (".sec" with rows) plays its rows as the segment
// player does, each row lasting its time + 1 ticks; anything else only lets its time run. When
// a stretch that sends nothing starts after the track sent a frame, the controller is parked,
// so no beam stays lit on the last frame.
//
// The preview. The track records the controller points of a pass only when the window has
// taken the last one, and never waits for it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "formats/show_file.h"
#include "model/point.h"
#include "output/output_sender.h"
#include "output/output_targets.h"
#include "output/player_loop.h"
#include "segments/effect_list_snapshot.h"
#include "segments/effects.h"

namespace daved {

// The speed bytes of the show's settings packets: the shows were made for these.
inline constexpr uint8_t kShowFrameListSpeed = 0;
inline constexpr uint8_t kShowSegmentSpeed = 21;

// A show entry's content ready to play, shared by every line naming the same file.
struct ShowContent {
  std::shared_ptr<const EntryContent> source;
  std::vector<std::size_t> row_points;            // points of each row
  EffectListSnapshot effects;                      // the segment's effect list, parsed
  std::vector<const ParsedEffect*> row_effects;    // each row's effect in it; null for none
  const std::vector<TSectionRecord>& rows() const { return source->rows; }
  const FrameList& frames() const { return source->frames; }
};
std::shared_ptr<const ShowContent> MakeShowContent(std::shared_ptr<const EntryContent> source);

struct ShowLine {
  int32_t time = 0;
  std::shared_ptr<const ShowContent> content;  // null: a pause line
};
using ShowTrack = std::vector<ShowLine>;

// The latest pass of a track for the window's preview: the track posts a pass only after the
// window took the one before (`wanted`), so recording costs nothing between the window's looks.
class TrackPreview {
 public:
  bool wanted() const { return wanted_.load(std::memory_order_acquire); }
  // From the track: `pass` is handed over and comes back as an old buffer to reuse.
  void Post(Drawing& pass);
  // From the window: the newest pass when one came since the last take; asks for the next.
  bool Take(Drawing& out);
  void Reset();

 private:
  std::mutex mutex_;
  Drawing posted_;
  bool fresh_ = false;
  std::atomic<bool> wanted_{true};
};

// What a track and the window share while the track plays.
struct ShowTrackLink {
  std::atomic<int64_t> ticks{0};   // show ticks not yet taken
  std::atomic<bool> running{false};  // set before the thread starts, cleared as it ends
  std::atomic<bool> ended_by_itself{false};
  TrackPreview preview;
  OutputTargets targets;  // the track's controller, when it was found
};

// What a track keeps for the player's life: the effect state (zoom carries from play to play)
// and the colour cycle counters of frame list lines.
struct ShowTrackState {
  TEffectState effects;
  int32_t cycle_points = 0;
  int32_t cycle_steps = 0;
};

class ShowTrackLoop final : public PlayerLoop {
 public:
  // `track` 1..3 (track 3 plays frame lists mirrored); `context.targets` the track's own.
  ShowTrackLoop(OutputContext context, int track, ShowTrack lines, ShowTrackState& state,
                ShowTrackLink& link, const std::atomic<int32_t>& hold);

  void start() override;
  bool runPass() override;
  // Parks the controller, then says the track ended.
  void finish() override;

  std::size_t line_index() const { return line_; }
  std::size_t frame_index() const { return frame_; }
  std::size_t row_index() const { return row_; }
  int32_t colour_offset() const { return offset_; }

 private:
  enum class Kind { kPause, kFrameList, kSegment };
  // `hold` is read once a pass: the window may change it while the track plays.
  static Kind KindOf(const ShowLine& line, int32_t hold);
  int64_t LineElapsed() const { return taken_ - line_start_; }
  // Moves past every line whose time is used up; false when none is left.
  bool CatchUpLines();
  void StartLine();
  // Ticks of the current line for its content (the hold or the row count).
  void AddContentTicks(int64_t ticks);
  int64_t TakeTicks();

  bool PausePass();
  bool FrameListPass(const ShowContent& content, int32_t hold);
  bool SegmentPass(const ShowContent& content);
  void EndRow(const ShowContent& content);
  // Sends nothing: parks a lit controller, shows nothing in the preview, waits a moment.
  void Dark();
  void SendSettings(uint8_t speed, bool always);
  // Sized like `drawing` when the window wants this pass; null otherwise.
  Point* PreparePreview(const Drawing& drawing);
  void FinishPass(Point* preview);

  template <bool kMirror>
  void BuildFrame(const Drawing& frame, int32_t mode, Point*& preview);
  template <bool kWithEffect>
  bool BuildRow(const TSectionRecord& row, const ParsedEffect* effect, int32_t show_mode,
                Point*& preview);

  OutputContext context_;
  OutputSender sender_;
  PacketBuilder packet_;
  const int track_;
  const ShowTrack lines_;
  ShowTrackState& state_;
  ShowTrackLink& link_;
  const std::atomic<int32_t>& hold_;
  PassSettings pass_;
  uint8_t sent_delay_ = 0, sent_scan_speed_ = 0;  // what the last settings packet answered
  bool paused_ = false;
  bool lit_ = false;  // the controller shows a frame this track sent

  std::size_t line_ = 0;
  bool line_fresh_ = true;
  int64_t taken_ = 0;       // unpaused ticks taken since the start
  int64_t line_start_ = 0;  // the times of the lines before the current one

  // Frame list lines.
  std::size_t frame_ = 0;
  int64_t hold_ticks_ = 0;
  bool list_fresh_ = true;  // the next pass starts a play of the list
  int32_t offset_ = 0;      // the colour offset

  // Segment lines.
  std::size_t row_ = 0;
  bool row_fresh_ = true;
  int64_t row_elapsed_ = 0;
  int64_t row_carry_ = 0;  // ticks of a row that ended counted into the next
  bool sent_in_play_ = false;  // this play of the segment sent something

  Drawing preview_;
};

}  // namespace daved
