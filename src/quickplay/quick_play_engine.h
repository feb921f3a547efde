#pragma once
// The quick play engine: plays one library item at once, straight from its file, in the play
// mode the console chose, on the shared player host. It owns the live controls and the live
// state (one set for every quick play loop), and the segment effect state that carries the
// zoom from one quick play segment to the next.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "model/ilda.h"
#include "output/shared_output.h"
#include "quickplay/live_controls.h"
#include "quickplay/quick_play_loops.h"
#include "quickplay/text_loops.h"
#include "quickplay/text_scroll.h"
#include "segments/effect_list_snapshot.h"
#include "segments/effects.h"

namespace daved {

// Play modes; 4 is the text window's scrolling text, which plays on the same timers.
enum QuickPlayMode : int32_t {
  kQuickPlayModeDrawing = 0,
  kQuickPlayModeIlda = 1,
  kQuickPlayModeSegment = 2,
  kQuickPlayModeText = 4,
};

// What a play start says in the console's status label, and whether anything plays.
struct QuickPlayStart {
  bool playing = false;
  std::string message;  // "Inizio disegno", or why nothing plays
  std::string name;     // the file name shown with the preview
};

class QuickPlayEngine {
 public:
  // `end_music` ends the music of a show or segment; every start and Stop calls it.
  explicit QuickPlayEngine(SharedOutput& output, std::function<void()> end_music = {});
  QuickPlayEngine(const QuickPlayEngine&) = delete;
  QuickPlayEngine& operator=(const QuickPlayEngine&) = delete;

  LiveControls& controls() { return controls_; }
  const LiveStateMailbox& live() const { return mailbox_; }

  // Each start stops what plays (and its music) first. An item that cannot play (no file, a
  // missing or unreadable one, an animation without frames, a segment without rows) plays
  // nothing and says why; another item never plays under its name.
  QuickPlayStart PlayDrawing(const std::filesystem::path& file);
  // `image` the animation already read (the browser's preview), else the file is read.
  QuickPlayStart PlayIlda(const std::filesystem::path& file, const TILDAimage* image = nullptr);
  QuickPlayStart PlaySegment(const std::filesystem::path& file);
  // The text window's scrolling text on the same timers, as play owner 4: stops what plays,
  // builds the text from `input` (here, on the calling thread) and plays it by player type 6,
  // or 8 for the vertical text. The number of text items built.
  std::size_t PlayText(TextScrollDirection direction, const TextBuildInput& input);
  // Written by the text window's track bars; read by the text players while they play.
  TextScrollParameters& text_parameters() { return text_parameters_; }
  // Each scroll offset's laid-out set, for the preview of a text play.
  const TextLayoutMailbox& text_layouts() const { return text_layouts_; }
  void Stop();

  int32_t play_mode() const { return play_mode_; }
  // True while the last play started here runs: the console's timers follow it, and stop when
  // it ends or another window's play replaced it.
  bool OwnPlayRunning() const {
    return started_ != 0 && ended_->load(std::memory_order_acquire) != started_;
  }
  // The play lists of the running play, for the previews (read on the main thread only).
  const Drawing& drawing_play_list() const { return drawing_; }
  const FrameList& ilda_play_list() const { return ilda_; }
  std::size_t segment_rows() const { return segment_rows_; }

 private:
  void Begin();
  void Start(uint8_t player_type, std::unique_ptr<PlayerLoop> loop);
  LivePlay Live();

  SharedOutput& output_;
  std::function<void()> end_music_;
  LiveControls controls_;
  LiveState state_;
  LiveStateMailbox mailbox_;
  EffectListPublisher segment_effects_;
  TEffectState segment_state_;
  int32_t play_mode_ = kQuickPlayModeDrawing;
  Drawing drawing_;
  FrameList ilda_;
  std::size_t segment_rows_ = 0;
  TextScrollParameters text_parameters_;
  TextLayoutMailbox text_layouts_;
  uint64_t started_ = 0;
  // The number of the last play here that ended; written by its player thread.
  std::shared_ptr<std::atomic<uint64_t>> ended_ = std::make_shared<std::atomic<uint64_t>>(0);
};

}  // namespace daved
