// The quick play II library: keys and slots, folders as tabs, pages of 46, and the thumbnails
// of first frames.

#include "quickplay/quick_play2_pages.h"

#include <gtest/gtest.h>

#include <Qt>
#include <fstream>

#include "formats/frame_list_head.h"
#include "model/palette.h"
#include "test_support.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A frame list whose first frame is a dark move to (40, 40) and a red line to (200, 40).
constexpr char kRedLine[] =
    "[DrawingList]\r\nDrawingName=0\r\n40,40,2,2,0,1|200,40,2,2,0,128|\r\n"
    "DrawingName=1\r\n1,1,2,2,0,128|\r\n";

TEST(QuickPlay2Keys, EveryCaptionAndItsShiftedFormSelectItsSlot) {
  for (int slot = 0; slot < kQuickPlay2Slots; ++slot) {
    // A caption's character is its key's code (the backslash key's caption is "|").
    const int key = SlotCaption(slot) == "|" ? int(Qt::Key_Backslash) : SlotCaption(slot)[0];
    EXPECT_EQ(SlotOfKey(key), slot) << SlotCaption(slot);
  }
  const std::vector<std::pair<int, int>> shifted = {
      {Qt::Key_Exclam, 0},       {Qt::Key_At, 1},          {Qt::Key_ParenRight, 9},
      {Qt::Key_Underscore, 10},  {Qt::Key_Plus, 11},       {Qt::Key_BraceLeft, 22},
      {Qt::Key_BraceRight, 23},  {Qt::Key_Bar, 24},        {Qt::Key_Colon, 34},
      {Qt::Key_QuoteDbl, 35},    {Qt::Key_Less, 43},       {Qt::Key_Greater, 44},
      {Qt::Key_Question, 45},
  };
  for (const auto& [key, slot] : shifted) EXPECT_EQ(SlotOfKey(key), slot) << key;
  for (int key : {int(Qt::Key_QuoteLeft), int(Qt::Key_Space), int(Qt::Key_Return),
                  int(Qt::Key_PageUp), int(Qt::Key_F1), int(Qt::Key_AsciiTilde)}) {
    EXPECT_EQ(SlotOfKey(key), std::nullopt) << key;
  }
  EXPECT_EQ(SlotCaption(12), "Q");
  EXPECT_EQ(SlotCaption(24), "|");
  EXPECT_EQ(SlotCaption(45), "/");
  EXPECT_EQ(SlotImageName(0), "Image1");
  EXPECT_EQ(SlotImageName(35), "Image36");
  EXPECT_EQ(SlotImageName(36), "Image38");  // Image37 is the preview
  EXPECT_EQ(SlotImageName(45), "Image47");
}

class QuickPlay2PagesTest : public ::testing::Test {
 protected:
  fs::path Tab(const std::string& name) {
    fs::create_directories(quickframe / name);
    return quickframe / name;
  }
  void MakeItems(const fs::path& folder, int count) {
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "f%02d.ilf", i);
      WriteText(folder / name, kRedLine);
    }
  }

  testing::TempFolder temp;
  fs::path quickframe = temp.path() / "quickframe";
  QuickPlay2Pages pages{quickframe};
};

TEST_F(QuickPlay2PagesTest, FortySevenFilesMakeTwoPagesAndTheSecondHoldsOnlySlotOne) {
  MakeItems(Tab("show"), 47);
  pages.ReadTabs();
  ASSERT_EQ(pages.tabs(), std::vector<std::string>{"show"});
  EXPECT_EQ(pages.page(), 0);
  EXPECT_EQ(pages.last_page(), 1);
  EXPECT_EQ(pages.current_item(), quickframe / "show" / "f00.ilf");
  EXPECT_EQ(pages.thumbnail(45).point_count, 2u);
  EXPECT_FALSE(pages.PreviousPage());  // Page Up on the first page
  EXPECT_EQ(pages.page(), 0);
  ASSERT_TRUE(pages.NextPage());
  EXPECT_FALSE(pages.NextPage());  // Page Down on the last page
  EXPECT_EQ(pages.page(), 1);
  EXPECT_EQ(pages.SlotItem(0), 46u);
  EXPECT_EQ(pages.thumbnail(0).point_count, 2u);
  for (int slot = 1; slot < kQuickPlay2Slots; ++slot) {
    EXPECT_EQ(pages.SlotItem(slot), std::nullopt);
    EXPECT_TRUE(pages.thumbnail(slot).picture.isNull());
  }
  // An empty slot has no current item, whatever was selected before.
  pages.SelectSlot(0);
  EXPECT_EQ(pages.current_item(), quickframe / "show" / "f46.ilf");
  pages.SelectSlot(12);
  EXPECT_EQ(pages.current_item(), fs::path());
  // Files removed meanwhile: the page comes back within the pages on rereading.
  fs::remove(quickframe / "show" / "f46.ilf");
  pages.Reread();
  EXPECT_EQ(pages.last_page(), 0);
  EXPECT_EQ(pages.page(), 0);
  EXPECT_EQ(pages.selected_slot(), 12);
  EXPECT_EQ(pages.current_item(), quickframe / "show" / "f12.ilf");
}

TEST_F(QuickPlay2PagesTest, TabsAndItemsAreSortedIgnoringCaseAndItemsAreFrameListsOnly) {
  for (const char* tab : {"beta", "Alfa", "alfa"}) Tab(tab);
  WriteText(quickframe / "loose.ilf", kRedLine);  // a plain file is no tab
  const fs::path alfa = quickframe / "Alfa";
  for (const char* name : {"b.ILF", "a.ilf", "B.ilf", "note.txt", "ilf"}) {
    WriteText(alfa / name, kRedLine);
  }
  fs::create_directories(alfa / "inner.ilf");  // a folder is no item
  pages.ReadTabs();
  EXPECT_EQ(pages.tabs(), (std::vector<std::string>{"Alfa", "alfa", "beta"}));
  EXPECT_EQ(pages.tab(), 0);
  EXPECT_EQ(pages.items(), (std::vector<std::string>{"a.ilf", "B.ilf", "b.ILF"}));
  pages.SelectSlot(2);
  pages.OpenTab(2);  // an empty folder: page 0, slot 0, no current item
  EXPECT_EQ(pages.folder(), quickframe / "beta");
  EXPECT_EQ(pages.selected_slot(), 0);
  EXPECT_EQ(pages.last_page(), 0);
  EXPECT_EQ(pages.current_item(), fs::path());
  // Files added later appear on rereading.
  WriteText(quickframe / "beta" / "new.ilf", kRedLine);
  pages.Reread();
  EXPECT_EQ(pages.current_item(), quickframe / "beta" / "new.ilf");
}

TEST_F(QuickPlay2PagesTest, WithoutSubFoldersThereIsNoTabAndNothingToPlay) {
  fs::create_directories(quickframe);
  WriteText(quickframe / "loose.ilf", kRedLine);
  pages.ReadTabs();
  EXPECT_TRUE(pages.tabs().empty());
  EXPECT_EQ(pages.tab(), -1);
  EXPECT_EQ(pages.folder(), fs::path());
  EXPECT_EQ(pages.current_item(), fs::path());
  EXPECT_FALSE(pages.NextPage());
  pages.Reread();
  EXPECT_TRUE(pages.items().empty());
}

TEST(QuickPlay2Thumbnail, FirstFrameAtQuarterScaleWithoutItsDarkMove) {
  testing::TempFolder temp;
  WriteText(temp / "a.ilf", kRedLine);
  const SlotThumbnail t = FirstFrameThumbnail(temp / "a.ilf");
  ASSERT_TRUE(t.read.ok()) << t.read.error;
  EXPECT_EQ(t.point_count, 2u);
  ASSERT_EQ(t.picture.size(), QSize(64, 64));
  const Rgb red = PaletteColour(2);
  EXPECT_EQ(t.picture.pixelColor(30, 10), QColor(red.r, red.g, red.b));  // on the lit line
  EXPECT_EQ(t.picture.pixelColor(5, 5), QColor(Qt::black));  // the dark move is not drawn
}

TEST(QuickPlay2Thumbnail, ShortAndDamagedFiles) {
  testing::TempFolder temp;
  // Under three lines: no frame, nothing wrong.
  WriteText(temp / "short.ilf", "[DrawingList]\r\nDrawingName=0\r\n");
  const SlotThumbnail empty = FirstFrameThumbnail(temp / "short.ilf");
  EXPECT_TRUE(empty.read.ok());
  EXPECT_EQ(empty.point_count, 0u);
  EXPECT_EQ(empty.picture.size(), QSize(64, 64));
  EXPECT_EQ(empty.picture.pixelColor(32, 32), QColor(Qt::black));
  // A damaged first line: the points before the damage, and where it is.
  WriteText(temp / "bad.ilf",
            "[DrawingList]\nDrawingName=0\n40,40,2,2,0,0|200,40,2,2,0,128|x,1,2,2,0,0|\n");
  const SlotThumbnail bad = FirstFrameThumbnail(temp / "bad.ilf");
  EXPECT_EQ(bad.point_count, 2u);
  EXPECT_FALSE(bad.read.ok());
  EXPECT_EQ(FrameListErrorText(temp / "bad.ilf", bad.read),
            "bad.ilf, riga 3: 'x' non è un valore intero valido");
  // Damage after the first frame is never read.
  WriteText(temp / "late.ilf", std::string(kRedLine) + "DrawingName=2\r\nx|\r\n");
  EXPECT_TRUE(FirstFrameThumbnail(temp / "late.ilf").read.ok());
  // A missing file: an empty picture and the reason, without a line.
  const SlotThumbnail missing = FirstFrameThumbnail(temp / "none.ilf");
  EXPECT_FALSE(missing.read.ok());
  EXPECT_EQ(missing.point_count, 0u);
  EXPECT_EQ(FrameListErrorText(temp / "none.ilf", missing.read).rfind("none.ilf: ", 0), 0u);
}

}  // namespace
}  // namespace daved
