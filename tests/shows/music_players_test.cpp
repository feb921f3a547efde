// The music players: a program of the user's choice run with the file as one argument, and the
// embedded player on whatever audio output this machine has.

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <fstream>

#include "cli_support.h"
#include "fake_music_player.h"
#include "formats/file_io.h"
#include "formats/drawing_file.h"
#include "shows/devices/headless_music.h"
#include "shows/devices/embedded_music_player.h"
#include "shows/devices/program_music_player.h"
#include "shows/devices/system_music_player.h"
#include "test_support.h"
#include "ui_support.h"

namespace daved {
namespace {

using namespace std::chrono_literals;
using testing::FileBytes;
using testing::TempFolder;

// The embedded player's audio goes to GStreamer's fake audio sink, ranked above every real one,
// which keeps the pace of a sound card and sends nothing to a speaker. No sound server, and an
// ALSA whose default device discards what it is given, in case the fake sink is missing. Set
// before the audio backend starts.
const bool kFakeAudioSink = [] {
  // The lambda runs once, during static initialization of this file, so these variables are in the
  // environment before any test builds a player; the flag itself is never read.
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / "daved-null-sink.conf";
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before ALSA is told where to find it.
  std::ofstream(config) << "pcm.!default { type null }\n";
  // With the fake sink at the top rank, GStreamer's automatic sink choice picks it over any real
  // device.
  qputenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
  qputenv("ALSA_CONFIG_PATH", config.string().c_str());
  // A socket path that does not exist makes any sound-server client fail to connect, so no running
  // server on the machine is reached.
  qputenv("PULSE_SERVER", "unix:/nonexistent");
  return true;
}();

// Binary mode writes the text byte for byte, with no newline translation, and the file is closed
// when the statement ends.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The test of a program that ignores the request to end passes true for `stubborn`; every other
// test takes the default script.
std::filesystem::path WritePlayerScript(const TempFolder& folder, bool stubborn = false) {
  return testing::WriteMusicPlayerScript(folder.path(), stubborn);
}

// What the stand-in wrote after its process id: argument count, first argument, folder.
std::string StartedWith(const std::filesystem::path& program) {
  // The script writes its report next to itself, under the program's path with ".args" appended.
  const std::string args = FileBytes(program.string() + ".args");
  const std::size_t line = args.find('\n');
  // Drops the process-id line: "4321\n1\n/t/x.mp3\n/t\n" gives "1\n/t/x.mp3\n/t\n". A report with
  // no newline yet gives an empty string, so the comparison fails instead of throwing.
  return line == std::string::npos ? std::string() : args.substr(line + 1);
}

TEST(ProgramMusicPlayer, RunsTheProgramInItsFolderWithTheFileAsOneArgument) {
  TempFolder folder;
  const std::filesystem::path program = WritePlayerScript(folder);
  // The spaces in the name check that the path reaches the program as one argument, not three.
  const std::filesystem::path music = folder / "la mia canzone.mp3";
  WriteFile(music, "ID3");
  ProgramMusicPlayer player(program);
  ASSERT_TRUE(player.CanPlay());
  // The 2000 ms argument is the start position, which the clock counts on from.
  ASSERT_TRUE(player.Play(music, 2000ms).ok());
  EXPECT_TRUE(player.playing());
  // The program starts asynchronously, so its report may not exist yet when Play returns.
  ASSERT_TRUE(
      testing::WaitUntil([&] { return std::filesystem::exists(program.string() + ".args"); }));
  // Argument count 1, the music path, then the working folder, which is the folder holding the
  // program.
  EXPECT_EQ(StartedWith(program), "1\n" + music.string() + "\n" + folder.path().string() + "\n");
  EXPECT_GE(player.position(), 2000ms) << "the clock counts on from the start position";

  player.Stop();
  EXPECT_FALSE(player.playing());
  // Stop also rewinds the clock to zero.
  EXPECT_EQ(player.position(), 0ms);
}

TEST(ProgramMusicPlayer, StopEndsAProgramThatIgnoresTheRequestToEnd) {
  TempFolder folder;
  const std::filesystem::path program = WritePlayerScript(folder, true);
  WriteFile(folder / "a.wav", "RIFF");
  ProgramMusicPlayer player(program);
  ASSERT_TRUE(player.Play(folder / "a.wav").ok());
  ASSERT_TRUE(
      testing::WaitUntil([&] { return std::filesystem::exists(program.string() + ".args"); }));
  // Only playing() is checked after Stop; the script was started so that a polite request to end
  // is not enough.
  player.Stop();
  EXPECT_FALSE(player.playing());
}

TEST(ProgramMusicPlayer, AMissingProgramOrFilePlaysNothingAndSaysWhy) {
  TempFolder folder;
  const std::filesystem::path program = WritePlayerScript(folder);
  WriteFile(folder / "a.wav", "RIFF");

  // A program path that does not exist is reported before any file check, with its own error.
  ProgramMusicPlayer missing(folder / "nessuno");
  EXPECT_FALSE(missing.CanPlay());
  EXPECT_EQ(missing.Play(folder / "a.wav").error, kMusicPlayerMissing);
  EXPECT_FALSE(missing.playing());

  ProgramMusicPlayer player(program);
  // The missing file is caught before a process starts, which the absent report proves.
  EXPECT_EQ(player.Play(folder / "b.wav").error, kMusicFileMissing);
  EXPECT_FALSE(player.playing());
  EXPECT_FALSE(std::filesystem::exists(program.string() + ".args"));
}

TEST(SystemMusicPlayer, ThePathOfTheOutputSettingsCountsOnlyWhenItNamesAnExecutable) {
  TempFolder folder;
  const std::filesystem::path program = WritePlayerScript(folder);
  WriteFile(folder / "testo.txt", "not a program");
  WriteFile(folder / "a.wav", "RIFF");
  struct Case {
    std::filesystem::path path;
    bool executable;
  } cases[] = {{"", false},
               {folder / "nessuno", false},
               {folder.path(), false},
               {folder / "testo.txt", false},
               {program, true}};
  // Streaming the path names the failing case: empty, missing, a folder, a plain text file, and
  // the script itself.
  for (const Case& c : cases) EXPECT_EQ(NamesExecutable(c.path), c.executable) << c.path;

  OutputSettings settings;
  // The player takes its program from the output settings, so a valid path there makes CanPlay
  // true.
  settings.set_media_player_path(program.string());
  SystemMusicPlayer player(settings);
  EXPECT_TRUE(player.CanPlay());
  ASSERT_TRUE(player.Play(folder / "a.wav").ok());
  ASSERT_TRUE(
      testing::WaitUntil([&] { return std::filesystem::exists(program.string() + ".args"); }));
  EXPECT_TRUE(player.playing());
  player.Stop();
  EXPECT_FALSE(player.playing());
}

// Ten seconds of a quiet 440 Hz tone, 8 kHz mono 16-bit: long enough that a loaded machine
// still finds it playing after a start from 600 ms.
void WriteWav(const std::filesystem::path& path) {
  // 80,000 samples of 2 bytes give 160,000 bytes of sound data.
  const uint32_t rate = 8000, samples = rate * 10;
  std::string bytes;
  // Writes `value` little-endian, lowest byte first: put(16, 4) appends 10 00 00 00.
  const auto put = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFF));
  };
  bytes += "RIFF";
  // The RIFF size covers everything after this field: 36 header bytes plus 160,000 data bytes,
  // 160,036.
  put(36 + samples * 2, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(rate, 4);
  // Byte rate 16,000 per second, then block align 2 and 16 bits per sample, for one 2-byte
  // channel.
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  bytes += "data";
  put(samples * 2, 4);
  for (uint32_t i = 0; i < samples; ++i)
    put(uint16_t(int16_t(((i * 440 / rate) % 2) ? 500 : -500)), 2);
  WriteFile(path, bytes);
}

TEST(EmbeddedMusicPlayer, PlaysAShortWaveAndStops) {
  EmbeddedMusicPlayer player;
  // On a machine with no multimedia backend the test is skipped rather than failed.
  if (!player.CanPlay()) GTEST_SKIP() << "Qt Multimedia has no backend on this machine";
  TempFolder folder;
  WriteWav(folder / "tono.wav");
  ASSERT_TRUE(player.Play(folder / "tono.wav").ok());
  // The position moving past 100 ms shows that audio really flows through the sink.
  ASSERT_TRUE(testing::WaitUntil([&] { return player.position() > 100ms; }));
  EXPECT_TRUE(player.playing());
  player.Stop();
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(player.position(), 0ms);

  ASSERT_TRUE(player.Play(folder / "tono.wav", 600ms).ok());
  ASSERT_TRUE(testing::WaitUntil([&] { return player.position() >= 600ms; }));
  // A play of a missing file still ends the one in progress, as the next check shows.
  EXPECT_EQ(player.Play(folder / "nessuno.wav").error, kMusicFileMissing);
  EXPECT_FALSE(player.playing()) << "a new play ends the old one first";
}

TEST(HeadlessMusic, DavedPlayPlaysAShowToItsSongOnTheEmbeddedPlayer) {
  // A throwaway player is made only to probe for a backend.
  if (!EmbeddedMusicPlayer().CanPlay()) GTEST_SKIP() << "Qt Multimedia has no backend here";
  TempFolder home;
  std::filesystem::create_directories(home / "Frames");
  std::filesystem::create_directories(home / "Music");
  WriteWav(home / "Music" / "tono.wav");
  ASSERT_TRUE(SaveFrameList(home / "Frames" / "a.ilf", {{{{10, 20, kLinePoint, 1, 0, 0}}}}).ok());
  // A show in the CRLF section format whose song is named bare, to be found in the Music folder,
  // with one line on the first track.
  ASSERT_TRUE(WriteFileAtomically(home / "show.seq",
                                  "[Music]\r\ntono.wav\r\n[Track1]\r\na.ilf|40\r\n[Track2]\r\n"
                                  "[Track3]\r\n")
                  .ok());
  // All three tracks go to simulated controller 0, and the music comes from the real headless
  // maker, so the embedded player plays the song.
  const auto run = testing::RunDavedWithMusic({"play", (home / "show.seq").string(), "--home",
                                               home.path().string(), "--simulate", "1",
                                               "--tracks", "0,0,0"},
                                              MakeHeadlessMusic);
  EXPECT_EQ(run.status, 0);
  // Empty error output means no warning about a missing song was printed.
  EXPECT_EQ(run.err, "") << "the song was found and played";
  EXPECT_NE(run.out.find("of a show of 1 line on 1 controller"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace daved
