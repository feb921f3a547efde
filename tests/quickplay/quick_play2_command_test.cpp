// `daved play FILE.ilf`: a frame list by the quick play II player, captured from a simulated
// controller byte for byte.

#include <gtest/gtest.h>

#include <fstream>

#include "cli_support.h"
#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::RunDaved;

struct QuickPlay2CommandTest : ::testing::Test {
  QuickPlay2CommandTest() {
    // Three single-point frames in red at x = 10, 11, 12.
    FrameList frames;
    for (int32_t x : {10, 11, 12}) frames.push_back({{{x, 0, kLinePoint, 2, 0, 0}}});
    EXPECT_TRUE(SaveFrameList(file, frames).ok());
  }
  // The hex of each packet of the play.
  std::vector<std::string> Play(std::vector<std::string> args) {
    const std::filesystem::path capture = folder / "capture.jsonl";
    std::filesystem::remove(capture);
    args.insert(args.begin(), {"play", file.string()});
    args.insert(args.end(), {"--home", folder.path().string(), "--simulate", "1", "--capture",
                             capture.string()});
    const testing::CommandRun run = RunDaved(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return testing::CapturedHex(capture);
  }

  testing::TempFolder folder;
  std::filesystem::path file = folder / "f.ilf";
};

const std::string kPark = "0001808000018080";
// Each frame's one record twice: red, then forced white by --colour-mode 1.
const std::string kRed[] = {"0900f5ff0900f5ff", "0900f4ff0900f4ff", "0900f3ff0900f3ff"};
const std::string kWhite[] = {"0f00f5ff0f00f5ff", "0f00f4ff0f00f4ff", "0f00f3ff0f00f3ff"};

TEST_F(QuickPlay2CommandTest, PlaysEachFrameForItsHoldTimeAndStartsOverWithLoop) {
  // A tick every second pass: hold 0 gives each frame one packet, then a pass without one.
  EXPECT_EQ(Play({"--hold", "0", "--tick-every", "2", "--passes", "20"}),
            (std::vector<std::string>{"6464", kRed[0], kRed[1], kRed[2], kPark}));
  EXPECT_EQ(Play({"--hold", "1", "--tick-every", "2", "--passes", "20"}),
            (std::vector<std::string>{"6464", kRed[0], kRed[0], kRed[0], kRed[1], kRed[1],
                                      kRed[1], kRed[2], kRed[2], kRed[2], kPark}));
  EXPECT_EQ(Play({"--hold", "0", "--tick-every", "2", "--passes", "8", "--loop",
                  "--colour-mode", "1"}),
            (std::vector<std::string>{"6464", kWhite[0], kWhite[1], kWhite[2], kWhite[0], kPark}));
}

TEST_F(QuickPlay2CommandTest, ADamagedFileOrABadHoldPlaysNothing) {
  {
    std::ofstream out(folder / "bad.ilf", std::ios::binary);
    out << "[DrawingList]\r\nDrawingName=0\r\n1,2,0,z,0,128|\r\n";
  }
  testing::CommandRun run = RunDaved({"play", (folder / "bad.ilf").string(), "--home",
                                      folder.path().string(), "--simulate", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("bad.ilf line 3: "), std::string::npos) << run.err;
  run = RunDaved({"play", file.string(), "--hold", "51", "--home", folder.path().string(),
                  "--simulate", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--hold takes 0..50"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace daved
