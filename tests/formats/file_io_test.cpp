// Whole-file writes that never destroy the old file, and text read from files made anywhere.

#include "formats/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "formats/text_encoding.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::TempFolder;

void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Lets writes beyond `bytes` fail with EFBIG (even for root, unlike folder permissions).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(AtomicWrite, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder folder;
  EXPECT_FALSE(WriteFileAtomically(folder / "no folder" / "a.ddr", "abc").ok());
  EXPECT_FALSE(std::filesystem::exists(folder / "no folder"));

  // The write fails part way (as on a full disk), both for bytes that fit the file's write
  // buffer and for more than it holds.
  const std::string old = "\x01\x02\x03\x04\x80";
  for (std::size_t size : {5000, 25000}) {
    SCOPED_TRACE(size);
    WriteRaw(folder / "a.ddr", old);
    Status status;
    {
      FileSizeLimit limit(100);
      status = WriteFileAtomically(folder / "a.ddr", std::string(size, 'x'));
    }
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(testing::FileBytes(folder / "a.ddr"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no temporary file left behind";
  }
  ASSERT_TRUE(WriteFileAtomically(folder / "a.ddr", "new").ok());
  EXPECT_EQ(testing::FileBytes(folder / "a.ddr"), "new");
}

TEST(WholeFile, OnlyRegularFilesAreRead) {
  TempFolder folder;
  std::filesystem::create_symlink("/dev/zero", folder / "endless.ild");
  std::string bytes = "kept";
  EXPECT_EQ(ReadWholeFile(folder / "endless.ild", bytes).error, "is not a regular file");
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadWholeFile(folder.path(), bytes).error, "is a folder, not a file");
  EXPECT_FALSE(ReadWholeFile(folder / "missing.ild", bytes).ok());
}

TEST(TextLines, LinesThatAreNotUtf8AreReadAsGb18030) {
  TempFolder folder;
  // One file mixing a UTF-8 line, a GB18030 line ("中文", "灯光秀") and bytes that are neither.
  WriteRaw(folder / "t.seq",
           "caf\xc3\xa9\r\n\xd6\xd0\xce\xc4|\xb5\xc6\xb9\xe2\xd0\xe3\n\xff\x80\r\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadLines(folder / "t.seq", lines).ok());
  EXPECT_EQ(lines, (std::vector<std::string>{"café", "中文|灯光秀", "\uFFFD\uFFFD"}));
  for (const std::string& line : lines) EXPECT_TRUE(IsValidUtf8(line)) << line;

  // Written text is UTF-8.
  ASSERT_TRUE(SaveLines(folder / "t.seq", lines).ok());
  EXPECT_EQ(testing::FileBytes(folder / "t.seq"), "café\r\n中文|灯光秀\r\n\uFFFD\uFFFD\r\n");
}

TEST(TextLines, Utf8IsTakenAsItIsAndOnlyValidUtf8Passes) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain ascii", true},
      {"\xe4\xb8\xad\xe6\x96\x87", true},  // 中文 in UTF-8
      {std::string("nul\0inside", 10), true},
      {"\xc0\xaf", false},          // an overlong "/"
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xe4\xb8", false},          // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    const std::string decoded = DecodeLine(c.bytes);
    EXPECT_TRUE(IsValidUtf8(decoded)) << c.bytes;
    if (c.valid) {
      EXPECT_EQ(decoded, c.bytes);
    }
  }
}

TEST(NamesOnDisk, AreFoundAfterDecodingIgnoringLetterCase) {
  TempFolder folder;
  WriteRaw(folder / "Intro.SEC", "");
  WriteRaw(folder / "\xd6\xd0\xce\xc4.sec", "");  // a name written by the other system
  WriteRaw(folder / "\xc3\x89T\xc3\x89.ilf", "");  // ÉTÉ
  std::filesystem::create_directories(folder / "folder.sec");

  EXPECT_EQ(FindFileByName(folder.path(), "intro.sec"), folder / "Intro.SEC");
  EXPECT_EQ(FindFileByName(folder.path(), "中文.SEC"), folder / "\xd6\xd0\xce\xc4.sec");
  EXPECT_EQ(FindFileByName(folder.path(), "été.ilf"), folder / "\xc3\x89T\xc3\x89.ilf");
  for (const char* name :
       {"", ".", "..", "folder.sec", "../Intro.SEC", "sub/Intro.SEC", "none.sec"}) {
    EXPECT_FALSE(FindFileByName(folder.path(), name)) << name;
  }
  EXPECT_TRUE(SameNameIgnoringCase("WAVE.ect", "wave.ECT"));
  EXPECT_FALSE(SameNameIgnoringCase("wave.ect", "wave2.ect"));
}

}  // namespace
}  // namespace daved
