/*
 * Checks the order in which ChooseProgramFolder picks the folder. The --home option comes first,
 * then DAVED_HOME, then the executable's folder when it holds a Daved.ini and is not inside a
 * build tree. Failing those, it uses a daved folder under XDG_DATA_HOME, or under .local/share in
 * the home folder when that variable is unset or relative.
 */
#include "app/program_folder.h"

#include <gtest/gtest.h>

#include "formats/file_io.h"
#include "test_support.h"

namespace daved {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(ProgramFolder, OptionThenEnvironmentThenPortableInstallThenUserData) {
  TempFolder root;
  const fs::path portable = root / "portable";  // holds a Daved.ini
  const fs::path plain = root / "plain";        // writable, but no Daved.ini
  const fs::path build = root / "build";        // a build tree whose program folder was used
  const fs::path builtExe = build / "src" / "app";
  for (const fs::path& p : {portable, plain, builtExe}) fs::create_directories(p);
  ASSERT_TRUE(SaveLines(portable / "Daved.ini", {"x"}).ok());
  ASSERT_TRUE(SaveLines(builtExe / "Daved.ini", {"x"}).ok());
  // A CMakeCache.txt two levels above builtExe marks it as part of a build tree, so its Daved.ini
  // is ignored.
  ASSERT_TRUE(SaveLines(build / "CMakeCache.txt", {"# cache"}).ok());

  struct Case {
    const char* what;
    // The inputs, in order: the --home option, DAVED_HOME, the executable folder, XDG_DATA_HOME
    // and the home folder.
    ProgramFolderInputs inputs;
    fs::path expected;
  };
  const Case cases[] = {
      {"--home first", {"/opt/a", "/opt/b", portable, "/x", "/home/u"}, "/opt/a"},
      {"then DAVED_HOME", {"", "/opt/b", portable, "/x", "/home/u"}, "/opt/b"},
      {"then a portable install", {"", "", portable, "/x", "/home/u"}, portable},
      {"an executable folder without Daved.ini", {"", "", plain, "/x", "/home/u"}, "/x/daved"},
      {"a build folder, even with Daved.ini", {"", "", builtExe, "/x", "/home/u"}, "/x/daved"},
      {"no executable folder known", {"", "", "", "/x", "/home/u"}, "/x/daved"},
      {"XDG_DATA_HOME unset", {"", "", plain, "", "/home/u"}, "/home/u/.local/share/daved"},
      {"XDG_DATA_HOME relative", {"", "", plain, "data", "/home/u"},
       "/home/u/.local/share/daved"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseProgramFolder(c.inputs), c.expected) << c.what;
}

}  // namespace
}  // namespace daved
