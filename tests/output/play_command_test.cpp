// `daved play` (built with the command line only).

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "app/cli.h"
#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "output/fake_dacs.h"
#include "cli_support.h"
#include "test_support.h"

namespace daved {
namespace {

using Result = testing::CommandRun;
using testing::RunDaved;

// The hex of each captured packet, with the device it went to.
std::vector<std::string> CapturedPackets(const std::filesystem::path& capture) {
  std::vector<std::string> packets;
  for (const auto& packet : testing::ReadCapture(capture)) {
    packets.push_back(packet.device + " " + packet.hex);
  }
  return packets;
}

struct PlayCommandTest : ::testing::Test {
  PlayCommandTest() {
    // A red vertex and a blank white line point.
    const Drawing drawing = {{{10, 250, kVertex, 2, 0, 0}, {128, 0, kLinePoint, 1, 0, 1}}};
    EXPECT_TRUE(SaveDrawing(folder / "shape.ddr", drawing, 1).ok());
  }
  void WriteIni(std::size_t line, const std::string& value) {
    std::vector<std::string> lines(50, "0");
    for (std::size_t i = 13; i <= 43; i += 2) lines[i] = "100";
    lines[13] = lines[15] = lines[17] = "0";
    lines[21] = lines[23] = "20";
    lines[35] = "";
    lines[line] = value;
    ASSERT_TRUE(SaveLines(folder / "Daved.ini", lines).ok());
  }
  std::string Path(const std::string& name) { return (folder / name).string(); }

  testing::TempFolder folder;
};

TEST_F(PlayCommandTest, PlaysTheDrawingToEverySimulatedControllerAndParksThem) {
  WriteIni(25, "7");  // output delay
  const Result r =
      RunDaved({"play", Path("shape.ddr"), "--home", folder.path().string(), "--simulate", "2",
                "--simulate-fast", "--capture", Path("capture.jsonl"), "--passes", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "played 2 passes of 2 points to 2 controllers\n");
  const std::string data = "0902f505" "0f017fff";
  EXPECT_EQ(CapturedPackets(folder / "capture.jsonl"),
            (std::vector<std::string>{"ezusb-0 0700", "ezusb-1 0700",
                                      "ezusb-0 " + data, "ezusb-1 " + data,
                                      "ezusb-0 " + data, "ezusb-1 " + data,
                                      "ezusb-0 0001808000018080",
                                      "ezusb-1 0001808000018080"}));
}

TEST_F(PlayCommandTest, StopsAfterTheGivenTime) {
  const Result r = RunDaved({"play", Path("shape.ddr"), "--home", folder.path().string(),
                             "--simulate", "1", "--seconds", "0.05"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("played ")) << r.out;
}

TEST_F(PlayCommandTest, ReportsBadInputAndWrongUsage) {
  WriteIni(19, "fast");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string home = folder.path().string();
  for (const Case& c : std::vector<Case>{
           {{"play", Path("shape.ddr"), "--home", home, "--simulate", "1"},
            1,
            "line 20: 'fast' non è un valore intero valido"},
           {{"play", Path("missing.ddr"), "--simulate", "1", "--home", Path("none")},
            1,
            "missing.ddr"},
           {{"play", Path("wave.ect"), "--simulate", "1", "--home", Path("none")},
            1,
            "frame lists (.ilf) and shows (.seq) can be played"},
           {{"play", Path("seg.sec"), "--effect", Path("wave.ect"), "--simulate", "1"},
            2,
            "--effect plays an effect on a drawing"},
           {{"play", Path("seg.sec"), "--colour-mode", "256", "--simulate", "1"},
            2,
            "--colour-mode"},
           {{"play", Path("shape.ddr"), "--capture", Path("c.jsonl"), "--home", Path("none")},
            2,
            "--capture need --simulate N"},
           {{"play", Path("shape.ddr"), "--simulate", "1", "--passes", "1", "--seconds", "1"},
            2,
            "excludes"}}) {
    const Result r = RunDaved(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// A segment of two rows: one white point at (10, 20) for one tick with hb:191, which moves it
// one unit towards 0 per point output, then a row without drawing for no time.
struct SegmentPlayCommandTest : PlayCommandTest {
  SegmentPlayCommandTest() {
    EXPECT_TRUE(SaveLines(folder / "seg.sec",
                          {"[SectionContent]", "0|1|wave.ect|257|", "|0|null|257|",
                           "[DrawingList]", "DrawingName=0", "10,20,0,1,0,128|", "[EffectList]",
                           "EffectName=wave.ect", "hb:191", "zz:1"})
                    .ok());
  }
  Result PlaySegment(const std::string& capture) {
    return RunDaved({"play", Path("seg.sec"), "--home", folder.path().string(), "--simulate",
                     "1", "--tick-every", "1", "--capture", Path(capture)});
  }
};

TEST_F(SegmentPlayCommandTest, PlaysTheRowsPassByPassWithTicksCountedInPasses) {
  const Result r = PlaySegment("one.jsonl");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "played 3 passes of 2 rows to 1 controller\n");
  EXPECT_NE(r.err.find("line 'zz:1' is ignored"), std::string::npos) << r.err;
  // Settings (delay 100, speed 100); the row start waits for the preview; working x 245 moved
  // to 244 (0xf4), y 235 (0xeb), white, twice as a one-record packet; the second tick ends the
  // row unsent; the empty row parks as it starts and ends on the tick it inherits; the park.
  const std::vector<std::string> expected = {"ezusb-0 6464", "ezusb-0 0f00f4eb0f00f4eb",
                                             "ezusb-0 0001808000018080",
                                             "ezusb-0 0001808000018080"};
  EXPECT_EQ(CapturedPackets(folder / "one.jsonl"), expected);
  ASSERT_EQ(PlaySegment("two.jsonl").status, 0);
  EXPECT_EQ(CapturedPackets(folder / "two.jsonl"), expected) << "the same capture every time";
}

TEST_F(SegmentPlayCommandTest, OnTheClockTheSegmentEndsAfterItsLastRow) {
  const Result r = RunDaved({"play", Path("seg.sec"), "--home", folder.path().string(),
                             "--simulate", "1", "--simulate-fast"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("played ")) << r.out;
  EXPECT_TRUE(r.out.ends_with(" passes of 2 rows to 1 controller\n")) << r.out;
}

TEST_F(SegmentPlayCommandTest, ADamagedSegmentNamesFileAndLine) {
  ASSERT_TRUE(SaveLines(folder / "bad.sec", {"[SectionContent]", "0|1|null|257|", "0|abc|null|0|",
                                             "[DrawingList]"})
                  .ok());
  const Result r = RunDaved({"play", Path("bad.sec"), "--simulate", "1", "--home", Path("none")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.sec line 3: 'abc' non è un valore intero valido"), std::string::npos)
      << r.err;
}

TEST_F(PlayCommandTest, PlaysADrawingWithAnEffectInTheGivenColourMode) {
  // zoom:128,128,64 halves the picture about working (127, 127): (245, 5) -> (186, 66) and
  // (127, 255) -> (127, 191); "Rosso" colours both points red.
  ASSERT_TRUE(SaveLines(folder / "half.ect", {"EffectName=half.ect", "zoom:128,128,64"}).ok());
  const Result r = RunDaved({"play", Path("shape.ddr"), "--effect", Path("half.ect"),
                             "--colour-mode", "2", "--home", folder.path().string(),
                             "--simulate", "1", "--tick-every", "3", "--capture",
                             Path("c.jsonl"), "--passes", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string data = "0902ba42" "09017fbf";
  EXPECT_EQ(CapturedPackets(folder / "c.jsonl"),
            (std::vector<std::string>{"ezusb-0 6464", "ezusb-0 " + data, "ezusb-0 " + data,
                                      "ezusb-0 0001808000018080"}));
}

TEST_F(PlayCommandTest, PlaysOnTheNamedDacsWithoutDiscoveryAndStopsThem) {
  testing::FakeEtherDream ether_dream;
  testing::FakeIdn idn;
  const std::string home = folder.path().string();
  // Rates above 30,000 a second for the named Ether Dream, from the program folder.
  ASSERT_TRUE(SaveLines(folder / "DacRates.ini", {"EtherDream-127.0.0.1=40000"}).ok());
  const Result r = RunDaved(
      {"play", Path("shape.ddr"), "--home", home, "--passes", "200", "--tick-every", "1",
       "--dac", "etherdream:127.0.0.1:" + std::to_string(ether_dream.port()), "--dac",
       "idn:127.0.0.1:" + std::to_string(idn.port())});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "played 200 passes of 2 points to 2 controllers\n");
  // The drawing player's speed 0 asks for 60,000: the Ether Dream takes 40,000, in batches
  // of 2 ms (80 points). (A busy machine may let it run dry between two batches; it then
  // takes a fresh stream, so only the start and the end are fixed.)
  const std::vector<std::string> commands = ether_dream.Commands();
  ASSERT_GE(commands.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 3),
            (std::vector<std::string>{"p", "d 80", "b 40000"}));
  EXPECT_EQ(commands.back(), "s");
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "d 80"), 5);
  // A red vertex at 255 - 10, 255 - 250, then the blank white point: dark.
  const DacPoint red{int16_t((128 - 245) * 256), int16_t((5 - 128) * 256), 0xFFFF, 0, 0};
  const DacPoint dark{int16_t((128 - 127) * 256), int16_t((255 - 128) * 256), 0, 0, 0};
  const std::vector<DacPoint> points = ether_dream.Points();
  ASSERT_EQ(points.size(), 400u);
  EXPECT_EQ(points[0], red);
  EXPECT_EQ(points[1], dark);
  EXPECT_EQ(points[399], dark);
  std::vector<DacPoint> idn_points;
  for (int i = 0; i < 200 && (idn_points = idn.Points()).size() < 364; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Six batches of 60 points at 30,000 a second (the last 40 are dropped at the stop), then
  // four dark points.
  ASSERT_EQ(idn_points.size(), 364u);
  EXPECT_EQ(idn_points[0], (DacPoint{red.x, red.y, 0xFF * 257, 0, 0}));
  EXPECT_EQ(idn_points[1], dark);
  EXPECT_EQ(idn_points[363], DacPoint{});
}

TEST_F(PlayCommandTest, DacsAreNotSimulatedNorCapturedAndMustBeNamedRight) {
  const std::string home = folder.path().string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {{"--dac", "idn:127.0.0.1", "--simulate", "1"}, "not with --simulate or --capture"},
           {{"--dac", "idn:127.0.0.1", "--capture", Path("c.jsonl")}, "not with --simulate"},
           {{"--dac", "usb:3"}, "--dac accetta etherdream:HOST[:PORTA]"},
           {{"--dac", "helios:first"}, "helios:N vuole il numero"},
           {{"--dac", "etherdream:127.0.0.1:99999"}, "la porta non è un numero"}}) {
    std::vector<std::string> args = {"play", Path("shape.ddr"), "--home", home};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunDaved(args);
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

TEST(InfoDacsTest, ListsTheDacsDiscoveryFinds) {
  testing::FakeEtherDream dac;
  std::atomic<bool> done{false};
  // The DAC's broadcast, repeated while the command listens.
  std::jthread broadcaster([&] {
    while (!done) {
      dac.Broadcast(7654);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const Result r = RunDaved({"info", "--dacs", "--json"});
  done = true;
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"({"device":"ezusb-)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("name":"EtherDream-00:04:a3:12:34:56")"), std::string::npos) << r.out;
  EXPECT_EQ(RunDaved({"info"}).status, 2);
  EXPECT_EQ(RunDaved({"info", "x.ddr", "--dacs"}).status, 2);
}

}  // namespace
}  // namespace daved
