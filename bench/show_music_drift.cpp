// How closely a show's ticks follow its music over a long show: the embedded player plays a
// WAV of the length asked for, and a 5 ms timer hands out show ticks as the show window's
// Timer1 does. For every tick it records how far the music had played when the tick was handed
// out, against the tick's time 100 + 5(n - 1) ms.
//
//   show_music_drift [SECONDS]   (default 3600; the audio goes to whatever output GStreamer
//                                 ranks first: GST_PLUGIN_FEATURE_RANK=fakeaudiosink:MAX for none)
//
// Not a Google Benchmark: it measures the clock over the whole show, not a speed. A tick can
// only be as punctual as the look at the song that hands it out, so ticks more than 10 ms late
// are counted apart when over 10 ms passed since the look before: then the process was not run
// (a busy or virtual machine), whatever the clock does.

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shows/devices/embedded_music_player.h"
#include "shows/show_clock.h"

namespace {

using namespace std::chrono;
using daved::kFirstShowTick;
using daved::kShowTickPeriod;

// Silence of `seconds`, 8 kHz mono 16-bit: the sink's clock, not the content, sets the pace.
void WriteSilentWav(const std::filesystem::path& path, long seconds) {
  const uint32_t rate = 8000;
  const uint32_t bytes = uint32_t(rate * 2 * seconds);
  std::ofstream out(path, std::ios::binary);
  const auto put = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.put(char((value >> (8 * i)) & 0xFF));
  };
  out << "RIFF";
  put(36 + bytes, 4);
  out << "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  out << "data";
  put(bytes, 4);
  const std::string second(rate * 2, '\0');
  for (long s = 0; s < seconds; ++s) out << second;
}

// Errors in ms from -50 to +50, with everything beyond in the end bins.
struct Histogram {
  static constexpr int kHalf = 50;
  std::array<long, 2 * kHalf + 1> bins{};
  long count = 0, beyond10 = 0, beyond10_held = 0;
  long long min = 0, max = 0;
  // `held`: the process was not run for over 10 ms before the song was asked.
  void Add(long long error_ms, bool held) {
    if (count == 0 || error_ms < min) min = error_ms;
    if (count == 0 || error_ms > max) max = error_ms;
    ++count;
    if (error_ms > 10 || error_ms < -10) ++(held ? beyond10_held : beyond10);
    ++bins[std::clamp<long long>(error_ms, -kHalf, kHalf) + kHalf];
  }
  long long Percentile(double p) const {
    long want = long(p * double(count)), seen = 0;
    for (int i = 0; i < int(bins.size()); ++i) {
      seen += bins[i];
      if (seen > want) return i - kHalf;
    }
    return kHalf;
  }
};

// The show clock, noting what it told the ticker last and when: the time a tick was handed out
// at, exactly.
class WatchedClock final : public daved::ShowClock {
 public:
  explicit WatchedClock(daved::ShowClock& clock) : clock_(clock) {}
  milliseconds now() override {
    told_ = clock_.now();
    when_ = steady_clock::now();
    return told_;
  }
  milliseconds told() const { return told_; }
  steady_clock::time_point when() const { return when_; }

 private:
  daved::ShowClock& clock_;
  milliseconds told_{};
  steady_clock::time_point when_ = steady_clock::now();
};

}  // namespace

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::atol(argv[1]) : 3600;
  QCoreApplication app(argc, argv);
  const std::filesystem::path wav =
      std::filesystem::temp_directory_path() /
      ("daved-drift-" + std::to_string(QCoreApplication::applicationPid()) + ".wav");
  WriteSilentWav(wav, seconds + 2);

  daved::EmbeddedMusicPlayer music;
  if (!music.CanPlay()) {
    std::fprintf(stderr, "no audio backend\n");
    return 1;
  }
  const steady_clock::time_point start = steady_clock::now();
  if (const daved::Status played = music.Play(wav); !played.ok()) {
    std::fprintf(stderr, "%s\n", played.error.c_str());
    return 1;
  }
  daved::MusicShowClock clock(music, true, start);
  WatchedClock watched(clock);
  daved::ShowTicker ticker(watched);
  Histogram errors;
  long long bursts = 0;
  // Where lateness comes from: the timer's events coming late, or the music's position taking
  // long to answer.
  steady_clock::duration longest_gap{}, longest_ask{};
  steady_clock::time_point last_event = steady_clock::now();
  steady_clock::time_point last_asked = last_event;
  bool started = false;  // the music has begun
  milliseconds last_report{};

  QTimer timer1;
  timer1.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer1, &QTimer::timeout, [&] {
    const steady_clock::time_point event = steady_clock::now();
    const int64_t fresh = ticker.TakeNew();
    // Show time is the song's position while it plays: what the ticks were handed out at.
    const milliseconds position = watched.told();
    const steady_clock::time_point asked = watched.when();
    // A tick is at most as late as the time since the song was last asked, had the process
    // run all along.
    const bool held = asked - last_asked > 10ms;
    longest_gap = std::max(longest_gap, event - last_event);
    longest_ask = std::max(longest_ask, asked - event);
    last_event = event;
    last_asked = asked;
    if (started && !music.playing()) {  // the song is over: past it the show runs on its own
      app.quit();
      return;
    }
    started = started || position.count() > 0;
    if (fresh > 1) ++bursts;
    for (int64_t n = ticker.given() - fresh + 1; n <= ticker.given(); ++n) {
      const milliseconds due = kFirstShowTick + kShowTickPeriod * (n - 1);
      errors.Add((position - due).count(), held);
    }
    const auto wall = duration_cast<milliseconds>(steady_clock::now() - start);
    if (wall - last_report >= minutes(1)) {
      last_report = wall;
      std::printf("%6.1f min: music %9lld ms, %9ld ticks, error %lld..%lld ms, beyond 10 ms: %ld "
                  "(%ld more after the process was held), bursts of 2+: %lld, longest gap "
                  "between events %.1f ms, longest ask %.1f ms\n",
                  double(wall.count()) / 60000.0, (long long)position.count(), errors.count,
                  errors.min, errors.max, errors.beyond10, errors.beyond10_held, bursts,
                  duration<double, std::milli>(longest_gap).count(),
                  duration<double, std::milli>(longest_ask).count());
      std::fflush(stdout);
    }
  });
  timer1.start(5);
  app.exec();
  std::printf("ticks %ld over %ld s of music: error min %lld, p1 %lld, median %lld, p99 %lld, "
              "max %lld ms; %ld beyond +-10 ms, %ld more after the process was held over 10 ms; "
              "%lld timer events brought 2 or more ticks\n",
              errors.count, seconds, errors.min, errors.Percentile(0.01), errors.Percentile(0.5),
              errors.Percentile(0.99), errors.max, errors.beyond10, errors.beyond10_held, bursts);
  std::filesystem::remove(wav);
  return errors.beyond10 == 0 ? 0 : 2;
}
