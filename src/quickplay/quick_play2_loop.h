#pragma once
// Quick play II: the frame list player (type 10) and the play object its keyboard console
// drives.
//
// How the console (TForm29) uses QuickPlay2Play:
// - Enter, a double click, "Playing " and "播放": set the loop, pause and invert flags from the
//   four toggle buttons, then Play(path of the selected item; empty for an empty slot). Play
//   stops what plays and ends the music first, makes the console the play owner (5), and
//   returns whether anything plays and the text for Label40 (a bad file: the reader's message,
//   also for the message box). "Stop" and "停止": Stop().
// - Timer1 (first 100 ms, then 5 ms) calls Tick(); TrackBar1 calls SetHold(position).
// - Timer2 calls TakeNewFrame() and draws what it returns (null: nothing new from the running
//   play); OwnPlayRunning() false means the play ended or another window's play replaced it:
//   stop both timers, ClearTick(), show kQuickPlay2Over. A frame of an earlier play of the
//   console, or of another window's player, is never returned.
// - The colour panels (here and in TForm13) write settings.quick_play2_colour_mode.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "output/player_loop.h"
#include "output/preview_board.h"
#include "output/shared_output.h"

namespace daved {

inline constexpr int32_t kQuickPlay2MaxHold = 50;
inline constexpr int32_t kQuickPlay2DefaultHold = 2;
// A frame without points is left after at most this hold time.
inline constexpr int32_t kQuickPlay2EmptyFrameHold = 10;
// Every third counted tick moves the colour offset, which runs 0..231.
inline constexpr int64_t kQuickPlay2TicksPerColourStep = 3;

inline constexpr char kQuickPlay2Begin[] = "ILF   begin Play...";
inline constexpr char kQuickPlay2Over[] = "ILF   over.....";

// What the console shares with its player while it plays. The window's timer and track bar
// write them, the player thread reads them each pass: atomics, relaxed, since each value stands
// alone and a pass only needs to see a change by its next pass.
struct QuickPlay2Controls {
  std::atomic<bool> frame_tick{false};  // set by Timer1, taken by the loop
  std::atomic<int32_t> hold{kQuickPlay2DefaultHold};  // ticks, 0..50
  std::atomic<int32_t> colour_offset{0};  // 0..231, stepped by the loop
};

struct QuickPlay2Options {
  std::shared_ptr<QuickPlay2Controls> controls;  // required
  // Where the frame tick comes from: null for the controls' own (the console's Timer1); the
  // command line passes the shared frame tick it sets every Nth pass.
  std::atomic<bool>* frame_tick = nullptr;
  // Every new frame and every transform change is posted to each board given: the shared one
  // (the output settings window's preview) and the console's own.
  PreviewBoard* preview = nullptr;
  std::shared_ptr<PreviewBoard> own_preview;
  std::string name;  // the file name shown with the preview
};

// Player type 10: the frames of a frame list in order, each held for hold time + 1 counted
// ticks of its own frame tick, coloured by the quick play II colour mode.
class QuickPlay2Loop : public FrameListLoop {
 public:
  QuickPlay2Loop(OutputContext context, FrameList frames, QuickPlay2Options options);

  // As every frame list loop; the colour offset and the counted ticks start again from 0.
  void start() override;

  int64_t counted_ticks() const { return counted_ticks_; }

 protected:
  bool FrameDone(const Drawing& frame) override;
  void EnterFrame(const Drawing& frame) override;
  void TransformChanged(const Drawing& frame) override;
  void BuildFrame(const Drawing& frame, const PassSettings& pass, PacketBuilder& packet) override;

 private:
  void Publish(const Drawing& frame);

  QuickPlay2Options options_;
  std::atomic<bool>& tick_;
  int64_t frame_ticks_ = 0;
  int64_t counted_ticks_ = 0;
};

// What a play start shows.
struct QuickPlay2Start {
  bool playing = false;
  std::string message;  // kQuickPlay2Begin, or why nothing plays (Italian)
};

// Plays frame list files for the console on the shared player host. Used from the main thread.
class QuickPlay2Play {
 public:
  // `end_music` ends the music of a show or segment; every start and Stop calls it.
  explicit QuickPlay2Play(SharedOutput& output, std::function<void()> end_music = {});
  QuickPlay2Play(const QuickPlay2Play&) = delete;
  QuickPlay2Play& operator=(const QuickPlay2Play&) = delete;

  // Stops what plays and its music, makes the console the play owner, reads `file` and plays
  // it (player type 10), the host joining the previous player first. An empty path (an empty
  // slot), a missing or damaged file or a file without frames plays nothing.
  QuickPlay2Start Play(const std::filesystem::path& file);
  void Stop();

  // Timer1.
  void Tick() { controls_->frame_tick.store(true, std::memory_order_relaxed); }
  void ClearTick() { controls_->frame_tick.store(false, std::memory_order_relaxed); }
  // TrackBar1: 0..50 ticks (limited to that).
  void SetHold(int32_t ticks);
  int32_t hold() const { return controls_->hold.load(std::memory_order_relaxed); }
  int32_t colour_offset() const {
    return controls_->colour_offset.load(std::memory_order_relaxed);
  }

  // Timer2: the running play's newest frame since the last call, else null.
  std::shared_ptr<const PreviewFrame> TakeNewFrame();
  // True while the last play started here runs.
  bool OwnPlayRunning() const {
    return started_ != 0 && ended_->load(std::memory_order_acquire) != started_;
  }
  // Counts the plays started here (0 before the first).
  uint64_t play_id() const { return started_; }

 private:
  SharedOutput& output_;
  std::function<void()> end_music_;
  std::shared_ptr<QuickPlay2Controls> controls_ = std::make_shared<QuickPlay2Controls>();
  // A board per play: what the console draws never comes from an earlier play.
  std::shared_ptr<PreviewBoard> own_preview_;
  PreviewReader reader_;
  uint64_t started_ = 0;
  // The number of the last play here that ended; written by its player thread.
  std::shared_ptr<std::atomic<uint64_t>> ended_ = std::make_shared<std::atomic<uint64_t>>(0);
};

}  // namespace daved
