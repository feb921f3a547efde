// The drawing library's pages, find rules, thumbnails and the ILDA size texts.

#include "quickplay/drawing_library.h"

#include <gtest/gtest.h>

#include <fstream>

#include "formats/drawing_file.h"
#include "test_support.h"

namespace daved {
namespace {

using daved::testing::TempFolder;

// Three-digit zero padding keeps the names in the order of their numbers up to 999, which every
// slot and page check below expects. An ASSERT_TRUE here returns only from this helper, so the
// calling test goes on after a failed save.
void MakeDrawings(const TempFolder& folder, int count) {
  const Drawing drawing = {{{10, 10, kVertex, 1, 0, 0}, {200, 200, kVertex, 1, 0, 0}}};
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "d%03d.ddr", i);
    ASSERT_TRUE(SaveDrawing(folder / name, drawing, 1).ok());
  }
}

TEST(DrawingLibraryTest, ThirtyDrawingsCountTwoPagesTheSecondEmpty) {
  TempFolder folder;
  MakeDrawings(folder, 30);
  // A file without the drawing extension sits in the folder, and the count of 30 shows Rebuild
  // leaves it out.
  std::ofstream(folder / "notes.txt") << "not a drawing";
  DrawingLibrary library(folder.path());
  library.Rebuild();
  EXPECT_EQ(library.files().size(), 30u);
  // With exactly 30 files page_count_value gives 1, yet NextPage still moves once, to a page whose
  // slot 0 holds no file.
  EXPECT_EQ(library.page_count_value(), 1);
  EXPECT_EQ(library.selected_name(), "d000.ddr");
  EXPECT_EQ(library.SlotLabel(0), "d000:2");  // two points of 5 bytes
  EXPECT_FALSE(library.PreviousPage());
  EXPECT_TRUE(library.NextPage());
  EXPECT_FALSE(library.SlotFile(0));
  EXPECT_EQ(library.selected_name(), "d000.ddr");  // an empty slot keeps the selection
  EXPECT_FALSE(library.NextPage());
}

// Pages hold 30 files here: 65 files fill pages 0 and 1 and leave 5 on page 2 (d060 to d064).
TEST(DrawingLibraryTest, SlotsArrowsAndRebuildKeepTheSelection) {
  TempFolder folder;
  MakeDrawings(folder, 65);
  DrawingLibrary library(folder.path());
  library.Rebuild();
  library.SelectSlot(7);
  EXPECT_EQ(library.selected_name(), "d007.ddr");
  // Paging keeps the slot, so slot 7 of page 1 is index 37.
  ASSERT_TRUE(library.NextPage());
  EXPECT_EQ(library.selected_name(), "d037.ddr");
  ASSERT_TRUE(library.NextPage());
  EXPECT_EQ(library.selected_name(), "d037.ddr");  // page 3 holds 5 files
  library.SelectSlot(4);
  std::filesystem::remove(folder / "d000.ddr");
  // Removing d000 moves d064 from index 64 to 63, so Rebuild finds it by name at page 2 (indexes
  // 60 to 63), slot 3.
  library.Rebuild();
  EXPECT_EQ(library.selected_name(), "d064.ddr");
  EXPECT_EQ(library.page(), 2);
  EXPECT_EQ(library.slot(), 3);
}

TEST(DrawingLibraryTest, FindAppendsTheExtensionUnlessExactlyThereAndIgnoresCaseInTheList) {
  EXPECT_EQ(FindName("  star ", ".ddr"), "star.ddr");
  EXPECT_EQ(FindName("star.ddr", ".ddr"), "star.ddr");
  // The extension must match in case to count as there; otherwise it is appended again.
  EXPECT_EQ(FindName("star.DDR", ".ddr"), "star.DDR.ddr");
  EXPECT_EQ(FindName("   ", ".ddr"), "");
  TempFolder folder;
  MakeDrawings(folder, 40);
  ASSERT_TRUE(SaveDrawing(folder / "Star.ddr", {}, 1).ok());
  DrawingLibrary library(folder.path());
  library.Rebuild();
  EXPECT_TRUE(library.Select(FindName("star", ".ddr")));
  EXPECT_EQ(library.selected_name(), "Star.ddr");
  // Star.ddr is index 40 after the forty d files, page 1 slot 10, although 'S' sorts before 'd' in
  // byte order.
  EXPECT_EQ(library.page(), 1);
  EXPECT_EQ(library.slot(), 10);
  // "star.DDR.ddr" matches no file, even ignoring case.
  EXPECT_FALSE(library.Select(FindName("star.DDR", ".ddr")));
}

TEST(DrawingLibraryTest, AnUnreadableDrawingGetsABlackThumbnailAndCountZero) {
  TempFolder folder;
  MakeDrawings(folder, 2);
  DrawingLibrary library(folder.path());
  library.Rebuild();
  // A reference to the first thumbnail is taken before d001 is removed.
  const QImage& first = library.Thumbnail(0);
  EXPECT_NE(first.pixel(40, 40), qRgb(0, 0, 0));  // the lit line crosses it
  std::filesystem::remove(folder / "d001.ddr");
  // Thumbnail 1 is first asked for after its file is gone, so it must be built from the missing
  // file.
  const QImage gone = library.Thumbnail(1);
  EXPECT_EQ(gone.size(), QSize(64, 64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(gone.pixel(x, y), qRgb(0, 0, 0));
  EXPECT_EQ(library.PointCountText(1), "0");
  // The first error starts with the file name and ": ".
  EXPECT_EQ(library.first_error().rfind("d001.ddr: ", 0), 0u);
}

TEST(DrawingLibraryTest, ThumbnailsKeptAreBounded) {
  TempFolder folder;
  MakeDrawings(folder, 200);
  DrawingLibrary library(folder.path());
  library.Rebuild();
  // Every one of the 200 thumbnails is asked for once; the store ends at exactly kKeptThumbnails
  // and the last one asked for is still served.
  for (std::size_t i = 0; i < 200; ++i) library.Thumbnail(i);
  EXPECT_EQ(library.kept_thumbnails(), DrawingLibrary::kKeptThumbnails);
  EXPECT_FALSE(library.Thumbnail(199).isNull());
}

TEST(QuickPlaySizeTextTest, UnitsDecimalsAndHints) {
  struct Case {
    uint64_t size;
    const char* text;
    const char* hint;
  };
  for (const Case& c : {Case{1536, "1.5 KB", "1.5 KB(1536 Byte)"},
                        Case{102400, "100 KB", "100 KB(102400 Byte)"},
                        Case{500, "500 Byte", "500 Byte"},
                        Case{3145728, "3 MB", "3 MB(3145728 Byte)"},
                        Case{1048576, "1024 KB", "1024 KB(1048576 Byte)"},  // k = 1024 is not above
                        Case{1049600, "1 MB", "1 MB(1049600 Byte)"},
                        Case{1024 + 3, "1 KB", "1 KB(1027 Byte)"}}) {
    // Sizes under 1024 read as bytes with no hint; KB stays until the KB value passes 1024.
    // Decimals appear only when not zero: 1536 gives 1.5 KB, 1027 gives 1 KB, 1049600 (1025 KB)
    // gives 1 MB.
    const SizeText t = QuickPlaySizeText(c.size);
    EXPECT_EQ(t.text, c.text) << c.size;
    EXPECT_EQ(t.hint, c.hint) << c.size;
  }
}

}  // namespace
}  // namespace daved
