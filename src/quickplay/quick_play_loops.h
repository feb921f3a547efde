#pragma once
// The quick play loops: a drawing (player type 4) and an ILDA animation (type 5) with the ten
// live controls acting on every point, and a segment from the library (type 9), played by the
// segment loop with quick play's options.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "model/records.h"
#include "output/player_loop.h"
#include "output/preview_board.h"
#include "quickplay/live_controls.h"
#include "segments/effect_list_snapshot.h"
#include "segments/effects.h"
#include "segments/segment_player.h"

namespace daved {

// The live state as the player left it after its latest pass, for the previews: the player
// posts a copy per pass, the window's preview timer takes the latest.
class LiveStateMailbox {
 public:
  void Post(const LiveState& state) {
    {
      std::lock_guard lock(mutex_);
      latest_ = state;
    }
    // After the copy is in place (release), so a reader that sees the new count finds it.
    version_.fetch_add(1, std::memory_order_release);
  }
  uint64_t version() const { return version_.load(std::memory_order_acquire); }
  LiveState Latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
  }

 private:
  mutable std::mutex mutex_;  // held for one small copy per pass
  LiveState latest_;
  std::atomic<uint64_t> version_{0};
};

// What the live loops read and step besides the output settings.
struct LivePlay {
  const LiveControls& controls;
  LiveState& state;  // the player's alone while it runs
  const std::atomic<int32_t>& colour_mode;  // the quick play family's
  LiveStateMailbox* mailbox = nullptr;
};

// Builds one pass of a play list with the live controls: step, cut at the reveal count while
// "Disegno lento" is up, shape, transform, colour. Shared by the drawing and ILDA loops.
class LivePassBuilder {
 public:
  explicit LivePassBuilder(LivePlay live) : live_(live) {}

  void Reset() { counters_.Reset(); }
  // `ilda` starts from Y = 255 - y (the play list holds ILDA y + 128, upwards).
  void Build(const Drawing& play_list, bool ilda, const PassSettings& pass, const OutputFlags& flags,
             PacketBuilder& packet);
  // After the pass: the state to the previews.
  void Publish() const {
    if (live_.mailbox) live_.mailbox->Post(live_.state);
  }
  LiveState& state() { return live_.state; }
  int32_t Control(LiveControl c) const { return live_.controls.Get(c); }
  const LiveCounters& counters() const { return counters_; }

 private:
  template <bool kIlda>
  void BuildPoints(const Drawing& play_list, const PassSettings& pass, const OutputFlags& flags,
                   PacketBuilder& packet);

  LivePlay live_;
  LiveCounters counters_;
};

// Player type 4: the drawing over and over until stopped, through the live controls. Neither
// the loop flag nor the frame tick act on it.
class QuickPlayDrawingLoop : public PlayerLoop {
 public:
  // `play_list` in laser coordinates; x and y are clamped to 0..255.
  QuickPlayDrawingLoop(OutputContext context, Drawing play_list, LivePlay live);

  // Settings packet (output delay, scan speed), player running, the animation back to its start.
  void start() override;
  bool runPass() override;
  void finish() override;

  const LiveCounters& counters() const { return builder_.counters(); }

 private:
  OutputContext context_;
  OutputSender sender_;
  PacketBuilder packet_;
  Drawing play_list_;
  LivePassBuilder builder_;
  PassSettings pass_;  // taken every pass: the preview is set to refresh after each anyway
  SentSettings sent_;
};

// Player type 5: the frames of an ILDA animation, each sent again and again until the next
// unpaused frame tick, through the live controls.
class QuickPlayIldaLoop : public FrameListLoop {
 public:
  // `frames`: one object per ILDA frame, x and y as ILDA values + 128 clamped to 0..255
  // (`IldaPlayList`).
  QuickPlayIldaLoop(OutputContext context, FrameList frames, LivePlay live);

  // As every frame list loop, and the reveal count from 0.
  void start() override;

 protected:
  void BuildFrame(const Drawing& frame, const PassSettings& pass, PacketBuilder& packet) override;

 private:
  LivePassBuilder builder_;
};

// The play lists of quick play: every point copied with x and y limited to 0..255.
Drawing DrawingPlayList(const Drawing& drawing);
// One object per frame, x = ILDA x + 128, y = ILDA y + 128.
struct TILDAimage;
FrameList IldaPlayList(const TILDAimage& image);

// Player type 9: a segment file's rows and effect list, with the quick play family's colour
// mode and dot mode; the live controls do not act. `state` carries the zoom from one play to
// the next.
std::unique_ptr<SegmentLoop> MakeQuickPlaySegmentLoop(OutputContext context,
                                                      std::vector<TSectionRecord> rows,
                                                      const EffectListPublisher& effects,
                                                      TEffectState& state,
                                                      const LiveControls& controls,
                                                      PreviewBoard* preview, std::string name);

}  // namespace daved
