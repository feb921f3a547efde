#pragma once
// The segment player: a segment's rows, each drawing played over and over for the row's time
// with the row's effect and colour mode (player type 3), and the segment editor's play of one
// drawing with the selected effect (player type 7). Quick play and the show tracks play
// segment rows through the same loop with other options.
//
// Both loops build a frame only while the preview has taken the previous one (preview refresh
// clear) and set preview refresh after each build; between builds a pass sends nothing. The
// effect list is read from an immutable snapshot taken once per pass, so the window may edit
// its list meanwhile.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"
#include "output/player_loop.h"
#include "output/preview_board.h"
#include "segments/effect_list_snapshot.h"
#include "segments/effects.h"

namespace daved {

// What a player family changes of the common segment loop.
struct SegmentLoopOptions {
  // The frame tick this loop counts; null for the shared flag (the segment editor's Timer1).
  std::atomic<bool>* frame_tick = nullptr;
  // The colour mode of the player family; null for the segment player's.
  const std::atomic<int32_t>* colour_mode = nullptr;
  // Build only after the preview took the previous frame. Off, every pass builds and sends.
  bool preview_gate = true;
  // Send the frame a row's end cut short instead of dropping it.
  bool send_cut_frame = false;
  // Keep the step counters counting across rows (the phases still restart).
  bool keep_step_counters = false;
  // While set, every point goes out blank (quick play's "Punti"); null for never.
  const std::atomic<bool>* dot_mode = nullptr;
  // Where each built frame is posted for the windows' previews; null for none.
  PreviewBoard* preview = nullptr;
  std::string name = {};  // shown with the preview (the segment's name)
};

// The parts the segment and drawing loops share: settings packets, transform copies, the
// effect list snapshot and the per-point build.
class EffectLoopBase : public PlayerLoop {
 public:
  // Settings packet (output delay, scan speed), player running, transform copies.
  void start() override;
  // Clears player running and parks every controller the loop wrote to.
  void finish() override;

 protected:
  EffectLoopBase(OutputContext context, const EffectListPublisher& effects, TEffectState& state,
                 SegmentLoopOptions options);

  // The start of a pass: a changed transform sets preview refresh, a changed speed or delay
  // sends a settings packet, the settings and the effect list are taken for the pass.
  void BeginPass();
  // Builds one frame of `drawing` into the packet (and the preview). `point_mode` is the colour
  // mode the effect's "sd" may change, reset to `row_mode` before each object when
  // `reset_per_object`; `override_mode` other than Auto wins over it. With `row_time` >= 0 the
  // frame tick counts towards it and false comes back when the row ended during the build.
  bool BuildFrame(const Drawing& drawing, const ParsedEffect* effect, int32_t row_mode,
                  bool reset_per_object, int32_t override_mode, int64_t row_time);
  // After a build: the frame to the preview, preview refresh set. `row` -1 writes no row
  // number on the picture; without `labels` the windows' point count and name stay as they are.
  void PostPreview(std::size_t total_points, int32_t row, bool labels = true);
  bool PreviewTaken() const;
  std::atomic<bool>& FrameTick() { return *tick_; }
  int32_t PlayerColourMode() const { return colour_mode_->load(std::memory_order_relaxed); }
  // Sizes the preview objects after `drawing`, so building it allocates nothing.
  void PreparePreview(const Drawing& drawing);

  OutputContext context_;
  OutputSender sender_;
  PacketBuilder packet_;
  TEffectState& state_;
  SegmentLoopOptions options_;
  EffectListSnapshot effects_now_;  // this pass's snapshot
  bool paused_ = false;             // this pass's pause flag
  uint8_t forced_blank_ = 0;        // this pass's dot mode: 1 blanks every point
  int64_t elapsed_ticks_ = 0;

 private:
  template <bool kWithEffect, bool kCountTicks>
  bool BuildObjects(const Drawing& drawing, const ParsedEffect* effect, int32_t row_mode,
                    bool reset_per_object, int32_t override_mode, int64_t row_time,
                    int64_t& built);

  const EffectListPublisher& effects_;
  std::atomic<bool>* tick_;
  const std::atomic<int32_t>* colour_mode_;
  PassSettings pass_;
  TransformCopies copies_;
  SentSettings sent_;
  Drawing preview_;  // controller points as laser coordinates, sized once per row
};

// Player type 3: the rows in order, each for its time in frame ticks; after the last row start
// over while the loop flag is set, else end. A row without a drawing parks the controllers as
// it starts, so the previous row's frame does not stay lit.
class SegmentLoop : public EffectLoopBase {
 public:
  SegmentLoop(OutputContext context, std::vector<TSectionRecord> rows,
              const EffectListPublisher& effects, TEffectState& state,
              SegmentLoopOptions options = {});

  bool runPass() override;

  std::size_t row_index() const { return row_; }
  int64_t elapsed_ticks() const { return elapsed_ticks_; }

 private:
  void StartRow();

  std::vector<TSectionRecord> rows_;
  std::vector<std::size_t> totals_;  // points of each row
  std::size_t row_ = 0;
  bool row_starting_ = true;
};

// Player type 7: one drawing with the effect selected in the list at each pass, until stopped.
// No ticks, no loop flag; the colour mode restarts each pass at the player's mode and "sd" acts
// on it whatever that mode is. The start restarts the zoom phase (its factor carries over).
class SegmentDrawingLoop : public EffectLoopBase {
 public:
  // `drawing` in laser coordinates; x and y are clamped to 0..255.
  SegmentDrawingLoop(OutputContext context, Drawing drawing, const EffectListPublisher& effects,
                     TEffectState& state, SegmentLoopOptions options = {});

  void start() override;
  bool runPass() override;

 private:
  Drawing drawing_;
  std::size_t total_ = 0;
};

}  // namespace daved
