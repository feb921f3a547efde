/*
 * Runs the daved command-line program through testing::RunDaved and checks its exit status,
 * standard output and standard error for the info, convert and render commands. Each test takes
 * its inputs from a TempFolder or from the sample ILDA files in the test data, then runs one or
 * more commands. It then reloads what those commands wrote with the format functions
 * (LoadFrameList, LoadIlda, LoadDrawing, LoadSegmentContent) and compares it with the inputs.
 * Status 0 means success, 1 means unreadable or missing input with a one-line message naming the
 * file, and 2 means wrong usage; some tests chain commands so that a later run reads an earlier
 * run's output.
 */
#include "app/cli.h"

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "formats/drawing_file.h"
#include "formats/ilda_file.h"
#include "formats/segment_file.h"
#include "formats/text_encoding.h"
#include "cli_support.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::TempFolder;
using testing::TestData;

using Result = testing::CommandRun;
// Daved is an alias for the runner, so each call reads like the command line it stands for, and
// its result carries status, out and err.
constexpr auto Daved = testing::RunDaved;

// Builds the path of a sample ILDA file as a string, because the runner takes only string
// arguments.
std::string Ilda(const std::string& name) { return TestData("ilda/" + name).string(); }

TEST(CommandLine, InfoListsIldaSectionsFramesAndPoints) {
  // With --json, info prints one JSON object, which is parsed below; the expected counts belong to
  // this sample file.
  const Result run = Daved({"info", Ilda("rainbowcircle.ild"), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto info = nlohmann::json::parse(run.out);
  EXPECT_EQ(info["kind"], "ilda");
  EXPECT_EQ(info["frames"], 360);
  EXPECT_EQ(info["points"], 98100);
  ASSERT_EQ(info["sections"].size(), 360u);
  // Each section keeps its own format number, and in this file the first and the last differ.
  EXPECT_EQ(info["sections"][0]["format"], 0);
  EXPECT_EQ(info["sections"][359]["format"], 5);

  // Without --json the same command prints text lines such as "points: 1100", which is checked as
  // a substring.
  const Result text = Daved({"info", Ilda("biker.ild")});
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("points: 1100"), std::string::npos) << text.out;
}

TEST(CommandLine, InfoDescribesDrawingsAndFrameLists) {
  TempFolder folder;
  // Two drawings share the first two objects, which hold two points and one point; each point is
  // six integers, and the first two are its position.
  const Drawing drawing = {{{1, 2, 2, 3, 0, 1}, {4, 5, 2, 3, 0, 0}}, {{9, 9, 3, 4, 0, 0}}};
  ASSERT_TRUE(SaveDrawing(folder / "d.ddr", drawing, 1).ok());
  ASSERT_TRUE(SaveFrameList(folder / "f.ilf", {drawing, {}}).ok());

  const auto d = nlohmann::json::parse(Daved({"info", (folder / "d.ddr").string(), "--json"}).out);
  // objects lists the point count of each object, 2 and 1, while points is their total, 3.
  EXPECT_EQ(d["objects"], nlohmann::json::array({2, 1}));
  EXPECT_EQ(d["points"], 3);
  // The empty second drawing still counts as a frame but adds no points, so the total stays 3.
  const auto f = nlohmann::json::parse(Daved({"info", (folder / "f.ilf").string(), "--json"}).out);
  EXPECT_EQ(f["frames"].size(), 2u);
  EXPECT_EQ(f["points"], 3);
}

TEST(CommandLine, BadInputNamesTheFileAndExitsWithOne) {
  TempFolder folder;
  {
    // An ILDA file cut off after its first eight bytes.
    std::ofstream(folder / "cut.ild", std::ios::binary) << std::string("ILDA\0\0\0\0", 8);
    // The "x" in a number field makes this frame list unreadable.
    std::ofstream(folder / "bad.ilf") << "[DrawingList]\nDrawingName=0\n1,2,x,4,0,128|\n";
    // A .txt file is of no known kind, and missing.ddr is never created, so every one of the four
    // inputs must fail with status 1.
    std::ofstream(folder / "notes.txt") << "hello";
  }
  for (const std::string name : {"cut.ild", "bad.ilf", "notes.txt", "missing.ddr"}) {
    const Result run = Daved({"info", (folder / name).string()});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    // Exactly one newline: the error is a single line on stderr that contains the file's name.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// Status 2 covers usage errors: no input file, an unknown command, and option values the command
// refuses, such as --divisor 3 or --reduce 4.
TEST(CommandLine, WrongUsageExitsWithTwo) {
  EXPECT_EQ(Daved({"info"}).status, 2);
  EXPECT_EQ(Daved({"frobnicate"}).status, 2);
  EXPECT_EQ(Daved({"render", Ilda("biker.ild"), "--png", "x.png", "--divisor", "3"}).status, 2);
  EXPECT_EQ(Daved({"convert", Ilda("biker.ild"), "x.ild", "--reduce", "4"}).status, 2);
  // With no arguments at all, the usage text goes to stdout and the exit status is 0, not 2.
  const Result usage = Daved({});
  EXPECT_EQ(usage.status, 0);
  EXPECT_NE(usage.out.find("convert"), std::string::npos);
}

TEST(CommandLine, ConvertsIldaToFrameListWithReductionAndDrawings) {
  TempFolder folder;
  const auto ilf = (folder / "biker.ilf").string();
  const auto ddr = folder / "ddr";
  // A single command writes the frame list and, through --ddr-folder, also writes one drawing per
  // frame, named after the input file.
  const Result run = Daved({"convert", Ilda("barney.ild"), ilf, "--reduce", "3", "--ddr-folder", ddr.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  FrameList frames;
  ASSERT_TRUE(LoadFrameList(ilf, frames).ok());
  ASSERT_EQ(frames.size(), 19u);
  std::size_t points = 0;
  for (const Drawing& f : frames) points += CountPoints(f);
  EXPECT_LT(points, 16517u);  // reduced
  // Drawing files are numbered from 00001 with five digits, one per frame, so the 19 frames stop
  // at 00019.
  EXPECT_TRUE(std::filesystem::exists(ddr / "barney_Frames_00001.ddr"));
  EXPECT_TRUE(std::filesystem::exists(ddr / "barney_Frames_00019.ddr"));
  EXPECT_FALSE(std::filesystem::exists(ddr / "barney_Frames_00020.ddr"));
}

TEST(CommandLine, ConvertsDrawingsToIldaAndMergesIldaFiles) {
  TempFolder folder;
  ASSERT_TRUE(SaveDrawing(folder / "a.ddr", {{{10, 10, 2, 1, 0, 1}, {20, 30, 2, 1, 0, 0}}}, 1).ok());
  const auto out = (folder / "a.ild").string();
  // The same drawing given twice becomes two ILDA frames; the last argument is always the output.
  ASSERT_EQ(Daved({"convert", (folder / "a.ddr").string(), (folder / "a.ddr").string(), out}).status, 0);
  const auto merged = (folder / "m.ild").string();
  // Several ILDA inputs are merged in order: the 2 frames of a.ild, then the 19 frames of
  // barney.ild.
  const Result run = Daved({"convert", out, Ilda("barney.ild"), merged});
  ASSERT_EQ(run.status, 0) << run.err;
  TILDAimage image;
  ASSERT_TRUE(LoadIlda(merged, image).ok());
  ASSERT_EQ(image.frames.size(), 2u + 19u);
  // The drawing point (20, 30) becomes (20 - 128, 128 - 30) = (-108, 98): x is shifted by 128 and
  // y is mirrored about 128.
  EXPECT_EQ(image.frames[0].points[1].x, 20 - 128);
  EXPECT_EQ(image.frames[0].points[1].y, 128 - 30);
}

TEST(CommandLine, AnEmptyDrawingBecomesAnIldaFrameWithoutLosingTheFramesAfterIt) {
  TempFolder folder;
  ASSERT_TRUE(SaveDrawing(folder / "a.ddr", {{{10, 10, 2, 1, 0, 0}}}, 1).ok());
  // An empty drawing placed between two non-empty ones.
  ASSERT_TRUE(SaveDrawing(folder / "empty.ddr", {}, 1).ok());
  const Drawing c = {{{20, 20, 2, 5, 0, 0}, {30, 30, 2, 5, 0, 0}}};
  ASSERT_TRUE(SaveDrawing(folder / "c.ddr", c, 1).ok());
  const auto out = (folder / "out.ild").string();
  const Result run = Daved({"convert", (folder / "a.ddr").string(), (folder / "empty.ddr").string(),
                            (folder / "c.ddr").string(), out});
  ASSERT_EQ(run.status, 0) << run.err;
  TILDAimage image;
  ASSERT_TRUE(LoadIlda(out, image).ok());
  // Three frames come out: the empty drawing did not cause the frame after it to be lost, and that
  // frame keeps both of its points.
  ASSERT_EQ(image.frames.size(), 3u);
  EXPECT_EQ(image.frames[2].points.size(), 2u);
  const auto info = nlohmann::json::parse(Daved({"info", out, "--json"}).out);
  // frame_points is 1 for the empty drawing's frame, so an empty drawing is written as a frame
  // holding a single point.
  EXPECT_EQ(info["frame_points"], nlohmann::json::array({1, 1, 2}));
}

// Files made on other systems hold GB18030 text, or bytes that are no text at all: every kind
// is described as valid UTF-8 JSON, with the GB18030 text as the characters it stands for.
TEST(CommandLine, InfoShowsGb18030TextAsItsCharactersAndNeverBreaksOnOtherBytes) {
  TempFolder folder;
  const std::string zhongwen = "\xd6\xd0\xce\xc4";  // 中文 in GB18030
  const std::string junk = "\xff\x80\xfe";          // not UTF-8, not GB18030
  // Each case gives a file name and its bytes, a JSON pointer into the --json output, and the text
  // expected there; an empty shown value skips the comparison.
  struct Case {
    std::string file;
    std::string bytes;
    std::string key;  // a JSON pointer to the decoded text
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"show.seq",
       "[Music]\r\n" + zhongwen + ".mp3\r\n[Track1]\r\n" + zhongwen + junk + ".sec|10\r\n",
       "/music", "中文.mp3"},
      {"row.sec", "[SectionContent]\r\n0|40|" + zhongwen + ".ect|257|\r\n[DrawingList]\r\n",
       "/rows/0/effect", "中文.ect"},
      {"wave.ect", "EffectName=wave.ect\r\n" + zhongwen + ":" + junk + "\r\n", "/lines/0",
       "中文:\uFFFD\uFFFD"},
      {"list.ecl", "[EffectList]\r\nEffectName=" + zhongwen + ".ect\r\nhb:10\r\n",
       "/effects/0/name", "中文.ect"},
      {"frames.ilf", "[DrawingList]\r\nDrawingName=" + zhongwen + "\r\n\r\n",
       "/frames/0/points", ""},
      {"name" + zhongwen + ".ddr", std::string("\x01\x02\x00\x04\x80", 5), "/file", ""},
      {"frame.ild",
       std::string("ILDA\0\0\0\0", 8) + zhongwen + "\xd6\xd0" + junk.substr(0, 2) +
           std::string("IIIIIIII\0\x01\0\0\0\x01\0\0", 16) + std::string("\0\0\0\0\0\0\x80\x01", 8),
       "/sections/0/name", "中文中\uFFFD\uFFFD"},
  };
  // Every file is described twice, once as JSON and once as text; both runs must exit with 0 and
  // print valid UTF-8, with bytes that are not text shown as U+FFFD.
  for (const Case& c : cases) {
    const auto path = folder / c.file;
    std::ofstream(path, std::ios::binary) << c.bytes;
    for (const bool json : {true, false}) {
      std::vector<std::string> args = {"info", path.string()};
      if (json) args.push_back("--json");
      const Result run = Daved(args);
      ASSERT_EQ(run.status, 0) << c.file << ": " << run.err;
      EXPECT_TRUE(IsValidUtf8(run.out)) << c.file;
      // Only the JSON run is checked for the decoded value.
      if (!json) continue;
      const auto info = nlohmann::json::parse(run.out);
      // at() throws when the pointer finds nothing, so the key must exist even in cases whose
      // shown value is empty.
      const auto value = info.at(nlohmann::json::json_pointer(c.key));
      if (!c.shown.empty()) {
        EXPECT_EQ(value, c.shown) << c.file;
      }
    }
  }
  // This file's own name holds GB18030 bytes, so the file field must show that name decoded.
  const auto named = nlohmann::json::parse(
      Daved({"info", (folder / ("name" + zhongwen + ".ddr")).string(), "--json"}).out);
  // The expected value passes the folder part through DecodeLine and then appends the decoded file
  // name.
  EXPECT_EQ(named["file"], DecodeLine((folder / "name").string()) + "中文.ddr");

  // A bad number quoting GB18030 text: the one line on stderr shows it as characters.
  std::ofstream(folder / "bad.ilf", std::ios::binary)
      << "[DrawingList]\r\nDrawingName=0\r\n1,2," + zhongwen + junk + ",4,0,128|\r\n";
  const Result bad = Daved({"info", (folder / "bad.ilf").string(), "--json"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(IsValidUtf8(bad.err));
  // The quoted field shows its GB18030 bytes as characters and its junk bytes as U+FFFD.
  EXPECT_NE(bad.err.find("'中文\uFFFD"), std::string::npos) << bad.err;

  // Every command prints UTF-8, here a missing input whose name is GB18030.
  const Result gone = Daved({"convert", (folder / ("gone" + zhongwen + ".ild")).string(),
                             (folder / "o.ilf").string()});
  EXPECT_EQ(gone.status, 1);
  EXPECT_TRUE(IsValidUtf8(gone.err));
  // The missing file's name appears decoded in the message, not as raw bytes.
  EXPECT_NE(gone.err.find("gone中文.ild"), std::string::npos) << gone.err;
}

TEST(CommandLine, ConvertsAPlotterFileToADrawingAsTheEditorImportsIt) {
  TempFolder folder;
  // One pen-up move to (10, 10), then one pen-down stroke to (300, 200).
  std::ofstream(folder / "a.plt") << "IN;\nLT;\nPU10 10;\nPD300,200;\nSP0;\n";
  std::ofstream(folder / "bad.plt") << "LT;\nPD1.5 2;\nSP0;\n";
  const auto plt = (folder / "a.plt").string();
  const auto ddr = folder / "a.ddr";
  Result run = Daved({"convert", plt, ddr.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  Drawing drawing;
  ASSERT_TRUE(LoadDrawing(ddr, drawing, 1).ok());
  // Canvas (0, 510) and (290, 320), blank first, kept in laser units.
  ASSERT_EQ(drawing.size(), 1u);
  ASSERT_EQ(drawing[0].size(), 2u);
  EXPECT_EQ(drawing[0][0].blank, 1);
  // (145, 160) is half of the canvas point (290, 320).
  EXPECT_EQ(std::pair(drawing[0][1].x, drawing[0][1].y), std::pair(145, 160));
  // Size 0: 21 times smaller, canvas (13, 501).
  ASSERT_EQ(Daved({"convert", plt, ddr.string(), "--size", "0", "--fine", "0"}).status, 0);
  ASSERT_TRUE(LoadDrawing(ddr, drawing, 1).ok());
  // (6, 250) is half of (13, 501), rounded down from (6.5, 250.5).
  EXPECT_EQ(std::pair(drawing[0][1].x, drawing[0][1].y), std::pair(6, 250));

  run = Daved({"convert", (folder / "bad.plt").string(), (folder / "bad.ddr").string()});
  // A coordinate that is not an integer fails with status 1, and the message gives the line number
  // and quotes the value.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("riga 2: '1.5' non è un valore intero valido"), std::string::npos);
  // A failed import leaves no output drawing behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "bad.ddr"));
  // --size 21 is refused, and a plotter file can become only a drawing, so an .ild target is a
  // usage error.
  EXPECT_EQ(Daved({"convert", plt, ddr.string(), "--size", "21"}).status, 2);
  EXPECT_EQ(Daved({"convert", plt, (folder / "a.ild").string()}).status, 2);
  // --fine 3 is a usage error even when the input is an ILDA file.
  EXPECT_EQ(Daved({"convert", Ilda("biker.ild"), "x.ilf", "--fine", "3"}).status, 2);
}

TEST(CommandLine, ExpandsAFrameListIntoAFolderOfDrawings) {
  TempFolder folder;
  const auto ilf = folder / "anim.ilf";
  ASSERT_TRUE(SaveFrameList(ilf, {{{{1, 1, 2, 1, 0, 0}}}, {{{2, 2, 2, 1, 0, 0}}}}).ok());
  // An output path with no extension is used as a folder and filled with one drawing per frame,
  // named after the frame list.
  ASSERT_EQ(Daved({"convert", ilf.string(), (folder / "out").string()}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "out" / "anim_Frames_00002.ddr"));
}

TEST(CommandLine, RendersAFrameAsAPicture) {
  TempFolder folder;
  const auto png = (folder / "f.png").string();
  // With --divisor 2 the picture comes out 128 pixels square.
  const Result run = Daved({"render", Ilda("ildatest.ild"), "--png", png, "--divisor", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  QImage image(QString::fromStdString(png));
  ASSERT_EQ(image.size(), QSize(128, 128));
  bool lit = false;
  // Any pixel that is not black proves that something was drawn.
  for (int y = 0; y < 128 && !lit; ++y)
    for (int x = 0; x < 128 && !lit; ++x) lit = image.pixel(x, y) != qRgb(0, 0, 0);
  EXPECT_TRUE(lit);

  // Asking for a frame the file lacks is an input error (status 1), not a usage error.
  const Result missing = Daved({"render", Ilda("ildatest.ild"), "--png", png, "--frame", "1"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("frame 1 does not exist"), std::string::npos) << missing.err;
}

TEST(CommandLine, PlacesDrawingsIntoASegmentAsTheFrameListBuilderDoes) {
  TempFolder folder;
  const Drawing a = {{{1, 2, 0, 3, 0, 0}}};
  const Drawing b = {{{4, 5, 0, 6, 0, 0}}};
  const auto ddrA = (folder / "a.ddr").string();
  const auto ddrB = (folder / "b.ddr").string();
  ASSERT_TRUE(SaveDrawing(ddrA, a, 1).ok());
  ASSERT_TRUE(SaveDrawing(ddrB, b, 1).ok());
  const auto sec = (folder / "show.sec").string();

  // A new segment: from drawing 0, a row each.
  Result run = Daved({"convert", ddrA, ddrB, sec, "--time", "40"});
  ASSERT_EQ(run.status, 0) << run.err;
  SegmentContent content;
  ASSERT_TRUE(LoadSegmentContent(sec, content).ok());
  // The segment stores each placed drawing as text, in order.
  EXPECT_EQ(content.drawings, (std::vector<std::string>{DrawingToText(a), DrawingToText(b)}));
  // Each row holds the drawing index and the --time value, followed by two more fields as written.
  EXPECT_EQ(content.rows, (std::vector<std::array<std::string, 4>>{{"0", "40", "null", "257"},
                                                                   {"1", "40", "null", "257"}}));
  // By default after the last drawing; --insert at 1 moves the rest up.
  ASSERT_EQ(Daved({"convert", ddrA, sec}).status, 0);
  ASSERT_EQ(Daved({"convert", ddrB, sec, "--at", "1", "--insert"}).status, 0);
  ASSERT_TRUE(LoadSegmentContent(sec, content).ok());
  EXPECT_EQ(content.drawings, (std::vector<std::string>{DrawingToText(a), DrawingToText(b),
                                                        DrawingToText(b), DrawingToText(a)}));
  // The drawings grow to four while the rows stay at two: adding to an existing segment appends
  // drawings but no rows.
  EXPECT_EQ(content.rows.size(), 2u);

  // --time is accepted only when the output is a segment.
  EXPECT_EQ(Daved({"convert", ddrA, (folder / "x.ild").string(), "--time", "5"}).status, 2);
  const Result missing = Daved({"convert", (folder / "none.ddr").string(), sec});
  // A missing drawing is an input error, status 1.
  EXPECT_EQ(missing.status, 1);
}

}  // namespace
}  // namespace daved
