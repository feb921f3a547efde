// `daved play` with quick play's loops: an ILDA file, and a drawing with --quick and the live
// controls, captured from a simulated controller byte for byte.

#include <gtest/gtest.h>

#include <sstream>

#include "app/cli.h"
#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "formats/ilda_file.h"
#include "cli_support.h"
#include "test_support.h"

namespace daved {
namespace {

using Result = testing::CommandRun;
using testing::RunDaved;

using testing::CapturedHex;

struct QuickPlayCommandTest : ::testing::Test {
  std::vector<std::string> Play(std::vector<std::string> args) {
    const std::string capture = (folder / "capture.jsonl").string();
    std::filesystem::remove(capture);
    args.insert(args.end(), {"--home", folder.path().string(), "--simulate", "1", "--capture",
                             capture});
    const Result run = RunDaved(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return CapturedHex(capture);
  }
  testing::TempFolder folder;
};

const std::string kPark = "0001808000018080";

TEST_F(QuickPlayCommandTest, AnIldaFilePlaysByTheQuickPlayIldaLoop) {
  TILDAimage image;
  image.frames.resize(2);
  image.frames[0].points = {{72, -78, 0, 1, 0, 0}};  // (56, 51) after the mirror
  image.frames[1].points = {{72, -78, 0, 2, 0, 0}};
  ASSERT_TRUE(SaveIlda(folder / "a.ild", image).ok());
  // A tick before every second pass: frame 1, frame 2, then the end without --loop.
  EXPECT_EQ(Play({"play", (folder / "a.ild").string(), "--tick-every", "2", "--passes", "9"}),
            (std::vector<std::string>{"6464", "0f0038330f003833", "09003833" "09003833", kPark}));
}

TEST_F(QuickPlayCommandTest, QuickDrawingsTakeTheLiveControlsDotsAndColourMode) {
  const Drawing drawing = {{{228, 28, kVertex, 1, 0, 0}}};
  ASSERT_TRUE(SaveDrawing(folder / "d.ddr", drawing, 1).ok());
  // Zoom 64, dots, "Rosso": (228, 28) -> (178, 78) -> mirrored (78, 175), blank, red.
  EXPECT_EQ(Play({"play", (folder / "d.ddr").string(), "--quick", "--live",
                  "0,0,0,0,0,0,0,0,64,0", "--dots", "--colour-mode", "2", "--passes", "1"}),
            (std::vector<std::string>{"6464", "09034eaf09034eaf", kPark}));
  EXPECT_EQ(RunDaved({"play", (folder / "d.ddr").string(), "--quick", "--live", "1,2", "--home",
                      folder.path().string(), "--simulate", "1"})
                .status,
            2);
}

}  // namespace
}  // namespace daved
