// `daved text`, run in-process: the drawing it saves is the text window's build.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "formats/drawing_file.h"
#include "test_support.h"
#include "text/text_build.h"

namespace daved {
namespace {

using testing::RunDaved;

TEST(TextCommand, SavesTheBuiltTextAsADrawing) {
  testing::TempFolder home;
  const std::string out = (home / "text.ddr").string();
  const auto run = RunDaved({"text", "Tex", "字", out, "--fine", "0", "--colour", "7", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  Drawing saved;
  ASSERT_TRUE(LoadDrawing(out, saved, 1).ok());

  std::shared_ptr<const GlyphSource> source;
  ASSERT_TRUE(OpenGlyphSource({}, source).ok());
  CharacterOutlines outlines(source);
  // The same build the command should have run: --fine 0 and --colour 7 become fine and colour,
  // with width sizing on.
  TextSettings settings{.fine = 0, .width_sizing = true, .colour = 7};
  EXPECT_EQ(saved, BuildText(outlines, {"Tex", QString::fromUtf8("字")}, settings));

  const auto summary = nlohmann::json::parse(run.out);
  // Tex gives three objects and 字 one, four in all; the points must match a count of what was
  // saved.
  EXPECT_EQ(summary["objects"], 4);
  EXPECT_EQ(summary["points"], CountPoints(saved));
  // With no font asked for, the summary names 宋体 as the font used.
  EXPECT_EQ(summary["font"], "宋体");
}

TEST(TextCommand, BadInputSaysWhyAndWritesNothing) {
  testing::TempFolder home;
  const std::string out = (home / "text.ddr").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 1 for text of only spaces, and 2 for a wrong extension, a bad --wf value or a missing
  // argument; the output file is never written.
  const std::vector<Case> cases = {
      {{"text", "   ", out}, 1, "testo vuoto"},
      {{"text", "Text", (home / "text.png").string()}, 2, ".ddr"},
      {{"text", "Text", out, "--wf", "0"}, 2, "--wf"},
      {{"text", out}, 2, "LINE"},
  };
  for (const Case& c : cases) {
    const auto run = RunDaved(c.args);
    // The second argument labels which case failed.
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// The raw argument bytes must be decoded as GB18030 and give exactly one character, so one object.
TEST(TextCommand, AGb18030LineIsDecoded) {
  testing::TempFolder home;
  const std::string out = (home / "gb.ddr").string();
  const auto run = RunDaved({"text", "\xB0\xA1", out, "--json"});  // 啊 in GB18030
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["objects"], 1);
}

}  // namespace
}  // namespace daved
