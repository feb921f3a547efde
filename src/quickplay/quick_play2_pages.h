#pragma once
// The library of the quick play II console: one tab per sub-folder of "quickframe", and the
// frame list files of the open folder as pages of 46 slots laid out like four rows of a PC
// keyboard, each slot selected by the key of its caption. A page shows the first frame of each
// of its files, read without the rest of the file.

#include <QImage>
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/status.h"

namespace daved {

inline constexpr int kQuickPlay2Slots = 46;

// The caption of a slot, the key that selects it: "1" .. "=", "Q" .. "|", "A" .. "'", "Z" .. "/".
std::string_view SlotCaption(int slot);
// The slot a key selects (a Qt key code): the key of its caption, or the same key shifted on a
// US layout ("!" for "1", "|" for the backslash key, "?" for "/"); letters in either case. None
// for any other key.
std::optional<int> SlotOfKey(int key);
// The designer name of a slot's image: Image1 .. Image36 for slots 0 .. 35, then Image38 ..
// Image47 (Image37 is the preview).
std::string SlotImageName(int slot);

// The sub-folders of `folder` (the tabs), or its "*.ilf" files, letter case ignored (the items),
// by name ignoring case, ties by exact name. A missing folder lists nothing.
std::vector<std::string> ListSubFolders(const std::filesystem::path& folder);
std::vector<std::string> ListFrameLists(const std::filesystem::path& folder);

// A slot's picture: the first frame of its file at quarter scale on 64 by 64 black, dark moves
// left out, and its number of points. A file that cannot be read shows what was read before
// the damage, and says why.
struct SlotThumbnail {
  QImage picture;
  std::size_t point_count = 0;
  Status read;  // ok when the first frame was read whole
};
SlotThumbnail FirstFrameThumbnail(const std::filesystem::path& file);

// What a frame list reader's failure says to the user: "name, riga 3: message", or "name:
// message" when the file could not be read at all (nothing reached).
std::string FrameListErrorText(const std::filesystem::path& file, const Status& status);

class QuickPlay2Pages {
 public:
  static constexpr int kSlots = kQuickPlay2Slots;
  static constexpr int kThumbnailSide = 64;

  // `quickframe`: the folder whose sub-folders are the tabs.
  explicit QuickPlay2Pages(std::filesystem::path quickframe) : quickframe_(std::move(quickframe)) {}

  // Lists the tabs (once, at start-up: tabs stay as built) and opens the first, if any.
  void ReadTabs();
  const std::vector<std::string>& tabs() const { return tabs_; }
  // Opens tab `tab`'s folder: its files, page 0, slot 0 selected, the page displayed.
  void OpenTab(int tab);
  // Lists the open folder again, keeping the page (brought within the pages) and the selected
  // slot, and displays the page: files added since appear.
  void Reread();

  int tab() const { return tab_; }  // -1 without a tab
  // The open folder; empty without a tab.
  std::filesystem::path folder() const;
  const std::vector<std::string>& items() const { return items_; }

  int page() const { return page_; }
  // (items - 1) div 46; 0 when there is no item.
  int last_page() const;
  // Page Up and Page Down: false at the ends, where nothing changes.
  bool PreviousPage();
  bool NextPage();

  int selected_slot() const { return selected_; }
  void SelectSlot(int slot);
  // The item slot `slot` of the page shows, if any.
  std::optional<std::size_t> SlotItem(int slot) const;
  // The selected slot's file; empty when that slot has none (an empty slot plays nothing).
  std::filesystem::path current_item() const;

  // The pictures of the page displayed; a slot without an item has an empty picture.
  const SlotThumbnail& thumbnail(int slot) const { return thumbnails_[std::size_t(slot)]; }
  // The error text of the first slot of the page whose file could not be read; empty if none.
  std::string first_error() const;

 private:
  // Brings the page within the pages and draws the thumbnails of its items.
  void DisplayPage();

  std::filesystem::path quickframe_;
  std::vector<std::string> tabs_;
  int tab_ = -1;
  std::vector<std::string> items_;
  int page_ = 0;
  int selected_ = 0;
  std::array<SlotThumbnail, kSlots> thumbnails_;
};

}  // namespace daved
