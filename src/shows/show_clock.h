#pragma once
// The show clock. A show is timed in show ticks: tick n (from 1) falls at show time
// 100 + 5(n - 1) ms. Show time follows the music while it plays, so the lasers stay with the
// song however the timers are served; without music it is the monotonic clock.
//
// The window's Timer1 asks `ShowTicker` how many ticks fell since it last asked and hands them
// all to the tracks: a late timer event delivers a burst instead of losing ticks.

#include <chrono>
#include <cstdint>

#include "output/music_player.h"

namespace daved {

inline constexpr std::chrono::milliseconds kFirstShowTick{100};
inline constexpr std::chrono::milliseconds kShowTickPeriod{5};

// How many ticks have fallen by show time `t`.
int64_t ShowTicksAt(std::chrono::milliseconds t);

// Show time since the show started. Never goes backwards.
class ShowClock {
 public:
  virtual ~ShowClock() = default;
  virtual std::chrono::milliseconds now() = 0;
};

// Moved by hand: tests and the counted ticks of `daved play --tick-every`.
class ManualShowClock final : public ShowClock {
 public:
  std::chrono::milliseconds now() override { return now_; }
  void Set(std::chrono::milliseconds t) { now_ = t; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  std::chrono::milliseconds now_{};
};

// The monotonic clock from its creation.
class SteadyShowClock final : public ShowClock {
 public:
  std::chrono::milliseconds now() override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Follows the music's position while it plays. Until the music starts show time stays at 0,
// for at most `kMusicStartWait`; with no music, when it does not start in time, and after it
// ends, show time goes on monotonically from where it was. Asked on the main thread, as the
// player is.
class MusicShowClock final : public ShowClock {
 public:
  static constexpr std::chrono::milliseconds kMusicStartWait{2000};
  using Steady = std::chrono::steady_clock;

  // `music_started`: a play of the music was asked for with this show start.
  MusicShowClock(const MusicPlayer& music, bool music_started,
                 Steady::time_point start = Steady::now());
  std::chrono::milliseconds now() override { return At(Steady::now()); }
  // The show time at steady time `when` (tests pass their own).
  std::chrono::milliseconds At(Steady::time_point when);

 private:
  const MusicPlayer& music_;
  bool waiting_;  // for the music to start
  Steady::time_point start_;
  Steady::time_point last_when_;
  std::chrono::milliseconds last_{};
};

// Turns show time into ticks not yet handed out.
class ShowTicker {
 public:
  explicit ShowTicker(ShowClock& clock) : clock_(clock) {}
  // The ticks that fell since the last call (0 or more).
  int64_t TakeNew();
  int64_t given() const { return given_; }

 private:
  ShowClock& clock_;
  int64_t given_ = 0;
};

}  // namespace daved
