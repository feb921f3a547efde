/*
 * Plays a show without windows, on three tracks. Each start of the show takes fresh loops from
 * ShowPlayer::Begin and runs their passes in turn. Before each pass, ticks come either from a pass
 * count or from HeadlessShowClock, which follows the song when one plays. A start ends when every
 * track has ended, the stop flag is set or the pass or time limit is reached, and the show starts
 * again only while flags.loop is set.
 */
#include "app/play_show.h"

#include <chrono>
#include <ostream>

#include "formats/file_io.h"
#include "formats/integer_text.h"
#include "shows/show_clock.h"
#include "shows/show_music.h"
#include "shows/show_player.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

// Daved.ini lines of the tracks' controllers.
constexpr std::array<std::size_t, kTracksPerShow> kTrackLines = {45, 47, 49};

// Uses --tracks when exactly three numbers were given. Otherwise it reads the controllers from
// Daved.ini at 0-based indices 45, 47 and 49. A missing file, a line past the end (a 40-line file
// gives all three 0) or an unparsable line leaves that track 0.
std::array<int, kTracksPerShow> TrackDevices(const ShowPlayRequest& request) {
  std::array<int, kTracksPerShow> devices{0, 0, 0};
  if (request.tracks.size() == devices.size()) {
    std::copy(request.tracks.begin(), request.tracks.end(), devices.begin());
    return devices;
  }
  std::vector<std::string> lines;
  if (!LoadLines(request.folder / "Daved.ini", lines).ok()) return devices;
  for (std::size_t t = 0; t < devices.size(); ++t) {
    if (kTrackLines[t] < lines.size()) {
      devices[t] = ParseInt32(lines[kTrackLines[t]]).value_or(0);
    }
  }
  return devices;
}

}  // namespace

// The show's clock for one start of the show: its song's position when the song plays, the
// monotonic clock otherwise. A song that cannot play is said once; the show goes on without it.
class HeadlessShowClock {
 public:
  // clock_ is declared before ticker_, so it is built first, and ticker_ can take *clock_ in this
  // initialiser list.
  HeadlessShowClock(const HeadlessMusic& music, const std::string& song, const fs::path& folder,
                    bool& said, std::ostream& err)
      : music_(music), clock_(StartSong(music, song, folder, said, err)), ticker_(*clock_) {}
  // Stops the song at the end of each start of the show, because the clock is destroyed with its
  // iteration.
  ~HeadlessShowClock() {
    if (music_.player) music_.player->Stop();
  }

  // The ticks fallen since the last call. With music its events are served first, at most once
  // a millisecond: the ticks follow its position.
  int64_t TakeTicks() {
    if (music_.player) {
      const auto now = std::chrono::steady_clock::now();
      // Calls within 1 ms of the last serve return 0 without reading the ticker.
      if (now - last_served_ < std::chrono::milliseconds(1)) return 0;
      last_served_ = now;
      if (music_.serve) music_.serve();
    }
    return ticker_.TakeNew();
  }

 private:
  static std::unique_ptr<ShowClock> StartSong(const HeadlessMusic& music, const std::string& song,
                                              const fs::path& folder, bool& said,
                                              std::ostream& err) {
    // Without a music player, the monotonic clock is used. With one, a MusicShowClock is used even
    // when the song is empty or failed, with `started` false.
    if (!music.player) return std::make_unique<SteadyShowClock>();
    bool started = false;
    if (!song.empty()) {
      const auto chosen = ChooseShowMusic(song, folder);
      // A song that ChooseShowMusic cannot resolve fails as kMusicFileMissing.
      const Status played = chosen ? music.player->Play(*chosen) : Status::Failed(kMusicFileMissing);
      started = played.ok();
      // `said` is shared by every start of one PlayShowFile call, so the warning appears at most
      // once however often the show loops.
      if (!started && !said) {
        err << "daved play: warning: " << played.error << ": " << song
            << "; the show plays without music\n";
        said = true;
      }
    }
    return std::make_unique<MusicShowClock>(*music.player, started);
  }

  const HeadlessMusic& music_;
  std::unique_ptr<ShowClock> clock_;
  ShowTicker ticker_;
  std::chrono::steady_clock::time_point last_served_{};
};

int PlayShowFile(const ShowPlayRequest& request, ControllerBus& bus,
                 const std::vector<std::string>& found, OutputSettings& settings,
                 OutputFlags& flags, const std::atomic<bool>& stop, CommandStreams io,
                 const HeadlessMusic& music) {
  LoadedShow show;
  const Status loaded = LoadShowToPlay(request.file, request.folder, show);
  // An empty file name means nothing was loaded. A failed status with a name is a partial load,
  // and the show still plays.
  if (show.file_name.empty()) {
    io.err << "daved play: " << request.file.string() << ": " << loaded.error << "\n";
    return kExitBadInput;
  }
  if (!loaded.ok()) {
    io.err << "daved play: warning: " << loaded.error << "; that line plays as a pause\n";
  }
  settings.show_colour_mode = request.colour_mode;
  ShowPlayer player(settings, flags, bus);
  player.hold = request.hold;
  const std::array<int, kTracksPerShow> devices = TrackDevices(request);
  for (int t = 0; t < kTracksPerShow; ++t) player.SetTrackDevice(t, devices[t], found);
  std::size_t lines = 0;
  // Counted before the show is moved into the player.
  for (const ShowTrack& track : show.tracks) lines += track.size();
  const std::string song = show.music;
  player.SetShow(std::move(show));

  const bool counted_ticks = request.tick_every > 0;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(request.seconds));
  // A pass limit takes precedence; a zero seconds value means no deadline.
  const auto out_of_time = [&](long passes) {
    if (request.passes > 0) return passes >= request.passes;
    return request.seconds > 0 && std::chrono::steady_clock::now() >= deadline;
  };
  bool music_said = false;
  long passes = 0;
  bool more = true;
  while (more) {
    std::array<std::unique_ptr<PlayerLoop>, kTracksPerShow> loops = player.Begin();
    std::array<bool, kTracksPerShow> running{};
    for (int t = 0; t < kTracksPerShow; ++t) {
      loops[t]->start();
      running[t] = true;
    }
    // Built after the loops start and destroyed at the end of this iteration, so each start of the
    // show restarts the song.
    HeadlessShowClock clock(music, song, request.folder, music_said, io.err);
    bool any = true;
    while (any && more) {
      any = false;
      // One pass of each running track in turn, and each track pass counts as one pass. With
      // --tick-every 3, a tick is added before passes 3, 6 and so on, whichever track they fall
      // on.
      for (int t = 0; t < kTracksPerShow && more; ++t) {
        if (!running[t]) continue;
        if (counted_ticks) {
          if ((passes + 1) % request.tick_every == 0) player.AddTicks(1);
        } else {
          player.AddTicks(clock.TakeTicks());
        }
        running[t] = loops[t]->runPass();
        // A track that ends is finished at once, so the loop after this one skips it and finish
        // runs only once per track.
        if (!running[t]) loops[t]->finish();
        ++passes;
        any = any || running[t];
        // Checked after every pass, so Ctrl+C or a limit stops the show partway through a round.
        more = !stop.load() && !out_of_time(passes);
      }
    }
    for (int t = 0; t < kTracksPerShow; ++t) {
      if (running[t]) loops[t]->finish();  // parks its controller, also after Ctrl+C
    }
    // A stop or limit also ends the show even with --loop set.
    more = more && flags.loop.load();
  }
  // The passes are summed over every start of the show and every track.
  io.out << "played " << passes << " passes of a show of " << lines
         << (lines == 1 ? " line" : " lines") << " on " << found.size()
         << (found.size() == 1 ? " controller\n" : " controllers\n");
  return kExitOk;
}

}  // namespace daved
