// The show player around its tracks: the clock that follows the music, the music file choice,
// loading a show to play, and many plays, stops and restarts while the tracks run (this file
// also runs under ThreadSanitizer).

#include "shows/show_player.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "fake_music_player.h"
#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "output/devices/simulated_controller_bus.h"
#include "shows/show_clock.h"
#include "shows/show_music.h"
#include "test_support.h"

namespace daved {
namespace {

using namespace std::chrono_literals;
using testing::FakeMusicPlayer;
using testing::TempFolder;

// The clock gives the fake music's position, but never less than a time it already gave: 35 ms
// after 40 ms still reads 40 ms. Once the music stops, it runs on with wall time from the last
// reading, so 1000 ms at +700 ms becomes 1050 ms at +750 ms.
TEST(MusicShowClock, FollowsTheMusicHeldAtZeroUntilItStartsThenGoesOnAfterIt) {
  FakeMusicPlayer music;
  // The music is started at position 0, so the clock stays at zero until position_now moves.
  ASSERT_TRUE(music.Play("song.mp3", 0ms).ok());
  const auto start = std::chrono::steady_clock::now();
  MusicShowClock clock(music, true, start);
  EXPECT_EQ(clock.At(start + 500ms), 0ms) << "the music has not begun";
  music.position_now = 40ms;
  EXPECT_EQ(clock.At(start + 600ms), 40ms);
  music.position_now = 35ms;
  EXPECT_EQ(clock.At(start + 610ms), 40ms) << "never backwards";
  music.position_now = 1000ms;
  EXPECT_EQ(clock.At(start + 700ms), 1000ms) << "the music is the time, however late we look";
  music.Stop();
  EXPECT_EQ(clock.At(start + 750ms), 1050ms) << "after the music, monotonic from where it was";
}

// With the music flag set and music that never plays, the clock holds zero up to and including the
// two-second mark and then counts from there: +2100 ms gives 100 ms. With the flag clear, it is
// plain elapsed time from start.
TEST(MusicShowClock, MusicThatDoesNotStartHoldsTheShowForTwoSecondsAtMost) {
  FakeMusicPlayer music;
  const auto start = std::chrono::steady_clock::now();
  MusicShowClock waiting(music, true, start);
  EXPECT_EQ(waiting.At(start + 1999ms), 0ms);
  EXPECT_EQ(waiting.At(start + 2000ms), 0ms);
  EXPECT_EQ(waiting.At(start + 2100ms), 100ms);
  MusicShowClock silent(music, false, start);
  EXPECT_EQ(silent.At(start + 250ms), 250ms);
}

// An existing full path is taken as it stands. A bare name, a Windows path or another absolute
// path is matched by file name alone against the Music folder, ignoring case. An unknown name or
// empty text gives nullopt.
TEST(ShowMusic, TheMusicTextElseItsNameInTheMusicFolderIgnoringCase) {
  TempFolder home;
  std::filesystem::create_directories(home / "Music");
  std::ofstream(home / "Music" / "Canzone.MP3") << "ID3";
  std::ofstream(home / "altro.wav") << "RIFF";
  const std::filesystem::path song = home / "Music" / "Canzone.MP3";
  // The show's music text, and the file expected for it or nullopt for none.
  struct Case {
    std::string text;
    std::optional<std::filesystem::path> chosen;
  } cases[] = {
      {(home / "altro.wav").string(), home / "altro.wav"},
      {"canzone.mp3", song},
      {"C:\\Documenti\\Musica\\CANZONE.mp3", song},
      {"/altrove/canzone.mp3", song},
      {"nessuna.mp3", std::nullopt},
      {"", std::nullopt},
  };
  // The second argument is the home folder whose Music subfolder is searched.
  for (const Case& c : cases) EXPECT_EQ(ChooseShowMusic(c.text, home.path()), c.chosen) << c.text;
}

// A program folder with a 10 MB frame list named 200 times.
TEST(LoadShowToPlay, AFrameListNamedTwoHundredTimesIsHeldOnce) {
  // 3000 frames of 256 points push the file past 10 MB, so loading it once per line would be
  // heavy.
  TempFolder home;
  std::filesystem::create_directories(home / "Frames");
  Object line;
  for (int i = 0; i < 256; ++i) line.push_back({i, 255 - i, kLinePoint, uint8_t(i), 0, 0});
  FrameList frames(3000, Drawing{line});
  ASSERT_TRUE(SaveFrameList(home / "Frames" / "big.ilf", frames).ok());
  ASSERT_GT(std::filesystem::file_size(home / "Frames" / "big.ilf"), 10'000'000u);
  // Music is empty. Track 1 names big.ilf 200 times at time 10, track 2 names it once at time 5,
  // and track 3 has a line with no file and time 7.
  std::string show = "[Music]\r\n\r\n[Track1]\r\n";
  for (int i = 0; i < 200; ++i) show += "big.ilf|10\r\n";
  show += "[Track2]\r\nbig.ilf|5\r\n[Track3]\r\n|7\r\n";
  ASSERT_TRUE(WriteFileAtomically(home / "show.seq", show).ok());

  LoadedShow loaded;
  ASSERT_TRUE(LoadShowToPlay(home / "show.seq", home.path(), loaded).ok());
  EXPECT_EQ(loaded.file_name, "show.seq");
  ASSERT_EQ(loaded.tracks[0].size(), 200u);
  const ShowContent* content = loaded.tracks[0][0].content.get();
  ASSERT_NE(content, nullptr);
  // Every line of track 1, and the line of track 2, share the one content object.
  for (const ShowLine& l : loaded.tracks[0]) EXPECT_EQ(l.content.get(), content);
  EXPECT_EQ(loaded.tracks[1][0].content.get(), content);
  EXPECT_EQ(content->frames().size(), 3000u);
  // A line with no file name has no content but still keeps its time.
  EXPECT_FALSE(loaded.tracks[2][0].content);
  EXPECT_EQ(loaded.tracks[2][0].time, 7);

  // A failed load must leave the LoadedShow passed in unchanged, so a copy of the good show is
  // used.
  LoadedShow kept = loaded;
  EXPECT_FALSE(LoadShowToPlay(home / "none.seq", home.path(), kept).ok());
  EXPECT_EQ(kept.file_name, "show.seq") << "a show that cannot be read leaves the loaded one";
}

// Plays, stops, restarts and reloads as the window's timers and buttons do, while the tracks
// run on their threads and the preview is taken.
TEST(ShowPlayer, PlayStopAndRepeatChurn) {
  // Three simulated controllers on an unpaced bus.
  SimulatedControllerBus bus({.controllers = 3, .paced = false});
  OutputSettings settings;
  OutputFlags flags;
  PlayerHost host(flags);
  ShowPlayer player(settings, flags, bus);
  auto entry = std::make_shared<EntryContent>();
  entry->frames = {{{{10, 10, 0, 1, 0, 0}, {20, 20, 0, 2, 0, 0}}}, {}};
  auto segment = std::make_shared<EntryContent>();
  TSectionRecord row;
  row.time = 3;
  row.effectName = "w";
  row.drawing = {{{1, 1, 0, 3, 0, 0}, {200, 9, 0, 4, 0, 1}}};
  segment->rows = {row, row};
  segment->effects = {{"w", {"ro:128,128,200", "co:250"}}};
  const auto frames = MakeShowContent(entry), rows = MakeShowContent(segment);
  // Track 1 plays the frame list and then the segment, track 2 plays only the segment, and track 3
  // begins with a line that has no content before its frame list.
  player.SetShow({"churn.seq", "", {ShowTrack{{4, frames}, {3, rows}}, ShowTrack{{6, rows}},
                                    ShowTrack{{2, nullptr}, {5, frames}}}});
  // Track t is sent to controller index t.
  for (int t = 0; t < kTracksPerShow; ++t) player.SetTrackDevice(t, t, bus.scan());
  PreviewBoard board;
  std::mt19937 random(7);
  std::array<Drawing, kTracksPerShow> pictures;
  // Sixty rounds: loop is on every third round and pause every fifth. Each round starts the player
  // and makes 0 to 7 random steps of ticks, hold count and preview, with sleeps of up to 500
  // microseconds between them.
  for (int round = 0; round < 60; ++round) {
    flags.loop = round % 3 == 0;
    flags.pause = round % 5 == 0;
    player.Start(host);
    const int steps = int(random() % 8);
    for (int i = 0; i < steps; ++i) {
      player.AddTicks(int64_t(random() % 3));
      player.hold = int32_t(random() % 3);
      player.TakePreview(pictures, &board);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
    }
    // Every fourth round stops the host in mid-play, and every seventh moves track 1 to controller
    // index 5.
    if (round % 4 == 0) host.Stop();
    if (round % 7 == 0) player.SetTrackDevice(1, 5, bus.scan());
  }
  // After StopAndWait no track may run, and each controller that received data must hold a
  // two-record frame whose first record is the park record.
  host.StopAndWait();
  EXPECT_FALSE(player.AnyTrackRunning());
  // Every controller ends parked.
  for (const std::string& device : bus.Devices()) {
    const auto controller = bus.Controller(device);
    ASSERT_TRUE(controller);
    // A controller that never got a data packet has no last frame to check.
    if (controller->data_packets == 0) continue;
    ASSERT_EQ(controller->frame.size(), 2u) << device;
    EXPECT_EQ(controller->frame[0], kParkRecord) << device;
  }
}

// Begin marks the track as running before any loop starts. The track's only line lasts 2 ticks, so
// after AddTicks(2) the passes end, finish clears running, and the player reports that the show
// ended by itself.
TEST(ShowPlayer, ATrackCountsAsRunningFromBeforeItsThreadStartsUntilItsEnd) {
  SimulatedControllerBus bus({.controllers = 1, .paced = false});
  OutputSettings settings;
  OutputFlags flags;
  ShowPlayer player(settings, flags, bus);
  player.SetShow({"s.seq", "", {ShowTrack{{2, nullptr}}, {}, {}}});
  // Begin returns the loops without running them, so the test drives start, runPass and finish by
  // hand.
  auto loops = player.Begin();
  EXPECT_TRUE(player.AnyTrackRunning());
  for (auto& loop : loops) loop->start();
  player.AddTicks(2);
  for (auto& loop : loops) {
    while (loop->runPass()) {
    }
    loop->finish();
  }
  EXPECT_FALSE(player.AnyTrackRunning());
  EXPECT_TRUE(player.EndedByItself());
}

}  // namespace
}  // namespace daved
