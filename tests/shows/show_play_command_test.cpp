// `daved play FILE.seq`: the three tracks on their controllers, their ticks counted in passes or
// following the show's song.

#include <gtest/gtest.h>

#include "cli_support.h"
#include "fake_music_player.h"
#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::RunDaved;
using testing::TempFolder;

// The hex of each captured packet, by device.
std::map<std::string, std::vector<std::string>> CapturedPackets(const std::filesystem::path& file) {
  std::map<std::string, std::vector<std::string>> packets;
  // Keeps capture order within each device, so [0] is the first packet a controller received and
  // back() the last.
  for (const auto& packet : testing::ReadCapture(file)) packets[packet.device].push_back(packet.hex);
  return packets;
}

TEST(ShowPlayCommand, PlaysEachTrackOnItsControllerAndEndsWithTheShow) {
  TempFolder home;
  std::filesystem::create_directories(home / "Frames");
  // Two frames of one point each.
  const FrameList frames = {{{{10, 20, kLinePoint, 1, 0, 0}}}, {{{30, 40, kLinePoint, 2, 0, 0}}}};
  ASSERT_TRUE(SaveFrameList(home / "Frames" / "a.ilf", frames).ok());
  // Track 2 holds only a pause line of 5 ticks, and the song named does not exist.
  ASSERT_TRUE(WriteFileAtomically(home / "show.seq",
                                  "[Music]\r\nnessuna.mp3\r\n[Track1]\r\na.ilf|6\r\n[Track2]\r\n|5\r\n"
                                  "[Track3]\r\na.ilf|6\r\n")
                  .ok());
  // Three simulated controllers, tracks sent to controllers 0, 1 and 2, a tick every 3 ms counted
  // without music, and a hold of 2.
  const auto run = RunDaved({"play", (home / "show.seq").string(), "--home", home.path().string(),
                             "--simulate", "3", "--capture", (home / "c.jsonl").string(),
                             "--tick-every", "3", "--tracks", "0,1,2", "--hold", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("of a show of 3 lines on 3 controllers"), std::string::npos) << run.out;
  auto packets = CapturedPackets(home / "c.jsonl");
  // Each controller that played is expected to end on this same packet.
  const std::string park = "0001808000018080";
  ASSERT_GE(packets["ezusb-0"].size(), 3u);
  EXPECT_EQ(packets["ezusb-0"][0], "6400") << "output delay 100, frame list speed byte 0";
  EXPECT_EQ(packets["ezusb-0"][1], "0f000a140f000a14");
  EXPECT_EQ(packets["ezusb-0"].back(), park);
  // The second frame's packet is looked for anywhere in the stream, not at a fixed index.
  EXPECT_NE(std::find(packets["ezusb-0"].begin(), packets["ezusb-0"].end(), "09001e2809001e28"),
            packets["ezusb-0"].end())
      << "the second frame after two ticks";
  EXPECT_TRUE(packets["ezusb-1"].empty()) << "a pause line sends nothing";
  ASSERT_GE(packets["ezusb-2"].size(), 3u);
  // The same point as on track 1 is sent differently on track 3.
  EXPECT_EQ(packets["ezusb-2"][1], "0f00f5eb0f00f5eb") << "track 3 mirrored";
  EXPECT_EQ(packets["ezusb-2"].back(), park);
}

// A show of one frame list line of `ticks` ticks on track 1, its music in the Music folder.
void WriteShowWithMusic(const TempFolder& home, int ticks) {
  std::filesystem::create_directories(home / "Frames");
  std::filesystem::create_directories(home / "Music");
  ASSERT_TRUE(SaveFrameList(home / "Frames" / "a.ilf", {{{{10, 20, kLinePoint, 1, 0, 0}}}}).ok());
  ASSERT_TRUE(WriteFileAtomically(home / "Music" / "Canzone.mp3", "ID3").ok());
  // The song is a Windows path; only the name after the last backslash is looked up in the Music
  // folder, where its case differs.
  ASSERT_TRUE(WriteFileAtomically(home / "show.seq", "[Music]\r\nC:\\Musica\\canzone.mp3\r\n"
                                                     "[Track1]\r\na.ilf|" +
                                                         std::to_string(ticks) +
                                                         "\r\n[Track2]\r\n[Track3]\r\n")
                  .ok());
}

// The music as the program gives it: a fake player whose song moves on 100 ms each time the
// command serves its events, so the show's ticks can only have come from the song.
struct SongPlayedByServing {
  // Set when the command asks for a player, and shared so the test can inspect it after the run.
  std::shared_ptr<testing::FakeMusicPlayer> player;
  int serves = 0;
  // The lambdas capture `this`, so the struct must outlive the run; each test keeps it on its
  // stack.
  HeadlessMusicMaker Maker() {
    return [this](const OutputSettings&) {
      player = std::make_shared<testing::FakeMusicPlayer>();
      return HeadlessMusic{player, [this] {
                             ++serves;
                             // Each time the command serves its events, the song advances 100 ms.
                             player->position_now += std::chrono::milliseconds(100);
                           }};
    };
  }
};

TEST(ShowPlayCommand, TheShowPlaysToItsSongFromTheMusicFolderAndEndsIt) {
  TempFolder home;
  WriteShowWithMusic(home, 200);  // 200 ticks: 1,095 ms of song
  SongPlayedByServing song;
  const auto run = testing::RunDavedWithMusic(
      {"play", (home / "show.seq").string(), "--home", home.path().string(), "--simulate", "1",
       "--simulate-fast", "--tracks", "0,0,0"},
      song.Maker());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_NE(song.player, nullptr);
  // The song is played exactly once.
  ASSERT_EQ(song.player->played.size(), 1u);
  EXPECT_EQ(song.player->played[0], home / "Music" / "Canzone.mp3")
      << "the name after the last backslash, found ignoring case";
  EXPECT_FALSE(song.player->playing()) << "the song ends with the show";
  // At 100 ms a serve, reaching 1,095 ms takes at least 11 serves.
  EXPECT_GE(song.serves, 11) << "tick 200 falls at 1,095 ms of the song";
  EXPECT_LE(song.serves, 14) << "the show followed the song, not the wall clock";
}

TEST(ShowPlayCommand, NoMusicAMissingSongAndCountedTicksPlayWithoutIt) {
  TempFolder home;
  WriteShowWithMusic(home, 20);
  const std::vector<std::string> show = {"play", (home / "show.seq").string(), "--home",
                                         home.path().string(), "--simulate", "1",
                                         "--simulate-fast"};
  struct Case {
    std::vector<std::string> extra;
    bool asked;  // whether a player was made at all
  } cases[] = {{{"--no-music"}, false}, {{"--tick-every", "2"}, false}, {{}, true}};
  // Removing the song makes the default case play without music.
  std::filesystem::remove(home / "Music" / "Canzone.mp3");
  for (const Case& c : cases) {
    SongPlayedByServing song;
    std::vector<std::string> args = show;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto run = testing::RunDavedWithMusic(args, song.Maker());
    ASSERT_EQ(run.status, 0) << run.err;
    // The last argument labels the case in a failure message.
    EXPECT_EQ(song.player != nullptr, c.asked) << args.back();
    if (c.asked) {
      EXPECT_TRUE(song.player->played.empty());
      // The warning quotes the song as the show file wrote it.
      EXPECT_NE(run.err.find("File musicale non trovato: C:\\Musica\\canzone.mp3; the show plays "
                             "without music"),
                std::string::npos)
          << run.err;
    }
  }
}

TEST(ShowPlayCommand, AShowThatCannotBeReadIsBadInput) {
  TempFolder home;
  const auto run = RunDaved({"play", (home / "none.seq").string(), "--home",
                             home.path().string(), "--simulate", "1"});
  // An unreadable show ends with status 1, and the error names the file.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("none.seq"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace daved
