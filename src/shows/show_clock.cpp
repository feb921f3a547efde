#include "shows/show_clock.h"

#include <algorithm>

namespace daved {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

int64_t ShowTicksAt(milliseconds t) {
  if (t < kFirstShowTick) return 0;
  return (t - kFirstShowTick) / kShowTickPeriod + 1;
}

milliseconds SteadyShowClock::now() {
  return duration_cast<milliseconds>(std::chrono::steady_clock::now() - start_);
}

MusicShowClock::MusicShowClock(const MusicPlayer& music, bool music_started,
                               Steady::time_point start)
    : music_(music), waiting_(music_started), start_(start), last_when_(start) {}

milliseconds MusicShowClock::At(Steady::time_point when) {
  const milliseconds position = music_.playing() ? music_.position() : milliseconds{};
  if (waiting_) {
    if (position > milliseconds{}) {
      waiting_ = false;  // the music has begun: from now on its position is the time
    } else {
      // Held at 0 until the music starts; when it does not start in time the show goes on
      // without it, from 0.
      last_when_ = when;
      if (when - start_ < kMusicStartWait) return last_;
      waiting_ = false;
    }
  }
  // Only whole milliseconds are spent, so a monotonic stretch loses no fractions.
  const auto since_last = std::max(duration_cast<milliseconds>(when - last_when_), milliseconds{});
  last_when_ += since_last;
  const milliseconds t = position > milliseconds{} ? position : last_ + since_last;
  last_ = std::max(last_, t);
  return last_;
}

int64_t ShowTicker::TakeNew() {
  const int64_t due = ShowTicksAt(clock_.now());
  const int64_t fresh = std::max<int64_t>(due - given_, 0);
  given_ += fresh;
  return fresh;
}

}  // namespace daved
