// `daved play --text`: the scrolling text headless on a simulated controller, ticks counted in
// passes, so the capture is the same every run.

#include <gtest/gtest.h>

#include "cli_support.h"
#include "formats/file_io.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::RunDaved;

struct TextPlayCommandTest : ::testing::Test {
  std::vector<std::string> Play(std::vector<std::string> args, std::string* out = nullptr) {
    const std::string capture = (folder / "capture.jsonl").string();
    std::filesystem::remove(capture);
    args.insert(args.begin(), "play");
    args.insert(args.end(), {"--home", folder.path().string(), "--simulate", "1", "--capture",
                             capture, "--tick-every", "1"});
    const testing::CommandRun run = RunDaved(args);
    EXPECT_EQ(run.status, 0) << run.err;
    if (out) *out = run.out;
    return testing::CapturedHex(capture);
  }
  testing::TempFolder folder;
};

TEST_F(TextPlayCommandTest, ScrollsTheLinesAndEndsWithTheText) {
  std::string out;
  // One offset a character (step 64), two ticks each: four frames, then the park.
  const std::vector<std::string> packets = Play({"--text", "ab", "--step", "64"}, &out);
  EXPECT_NE(out.find("played 4 passes of 2 characters"), std::string::npos) << out;
  ASSERT_EQ(packets.size(), 1u + 4 + 1);
  EXPECT_EQ(packets.front(), "6464");  // output delay, scan speed
  EXPECT_EQ(packets[1], packets[2]);   // the dwell resends the same frame
  EXPECT_EQ(Play({"--text", "ab", "--step", "64"}), packets);  // the same every run
}

TEST_F(TextPlayCommandTest, VerticalTextSendsTheColourSettingsAfterTheSettings) {
  std::string out;
  const std::vector<std::string> packets =
      Play({"--text", "ab", "cd", "--vertical", "--step", "64", "--rows", "1"}, &out);
  EXPECT_NE(out.find("of 2 lines"), std::string::npos) << out;
  ASSERT_GE(packets.size(), 3u);
  EXPECT_EQ(packets[1], "64646464");  // red, green, blue depth, brightness
}

TEST_F(TextPlayCommandTest, AFileAndATextTogetherAreWrongUsage) {
  EXPECT_EQ(RunDaved({"play", "x.ddr", "--text", "ab"}).status, 2);
  EXPECT_EQ(RunDaved({"play"}).status, 2);
}

}  // namespace
}  // namespace daved
