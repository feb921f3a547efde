/*
 * Builds the quick play II library from the file system. It lists sub-folders as tabs and ".ilf"
 * files as items, both sorted ignoring case, and maps the 46 slots of a page to keyboard keys,
 * captions and designer image names. QuickPlay2Pages keeps the open tab, its items, the page and
 * the selected slot. Every change of tab or page goes through DisplayPage, which clamps the page
 * and reads the first frame of each file on it into a thumbnail. A slot finds its item at page *
 * 46 + slot.
 */
#include "quickplay/quick_play2_pages.h"

#include <QString>
#include <Qt>
#include <algorithm>
#include <utility>

#include "formats/frame_list_head.h"
#include "formats/text_encoding.h"
#include "model/thumbnail.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

// One row of kSlotKeys; letters repeat the same code in both key fields.
struct SlotKeys {
  const char* caption;
  int key;      // the unshifted key
  int shifted;  // the same key with Shift on a US layout
};

// Four rows of a PC keyboard.
constexpr std::array<SlotKeys, kQuickPlay2Slots> kSlotKeys = {{
    {"1", Qt::Key_1, Qt::Key_Exclam},
    {"2", Qt::Key_2, Qt::Key_At},
    {"3", Qt::Key_3, Qt::Key_NumberSign},
    {"4", Qt::Key_4, Qt::Key_Dollar},
    {"5", Qt::Key_5, Qt::Key_Percent},
    {"6", Qt::Key_6, Qt::Key_AsciiCircum},
    {"7", Qt::Key_7, Qt::Key_Ampersand},
    {"8", Qt::Key_8, Qt::Key_Asterisk},
    {"9", Qt::Key_9, Qt::Key_ParenLeft},
    {"0", Qt::Key_0, Qt::Key_ParenRight},
    {"-", Qt::Key_Minus, Qt::Key_Underscore},
    {"=", Qt::Key_Equal, Qt::Key_Plus},
    {"Q", Qt::Key_Q, Qt::Key_Q},
    {"W", Qt::Key_W, Qt::Key_W},
    {"E", Qt::Key_E, Qt::Key_E},
    {"R", Qt::Key_R, Qt::Key_R},
    {"T", Qt::Key_T, Qt::Key_T},
    {"Y", Qt::Key_Y, Qt::Key_Y},
    {"U", Qt::Key_U, Qt::Key_U},
    {"I", Qt::Key_I, Qt::Key_I},
    {"O", Qt::Key_O, Qt::Key_O},
    {"P", Qt::Key_P, Qt::Key_P},
    {"[", Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {"]", Qt::Key_BracketRight, Qt::Key_BraceRight},
    {"|", Qt::Key_Backslash, Qt::Key_Bar},
    {"A", Qt::Key_A, Qt::Key_A},
    {"S", Qt::Key_S, Qt::Key_S},
    {"D", Qt::Key_D, Qt::Key_D},
    {"F", Qt::Key_F, Qt::Key_F},
    {"G", Qt::Key_G, Qt::Key_G},
    {"H", Qt::Key_H, Qt::Key_H},
    {"J", Qt::Key_J, Qt::Key_J},
    {"K", Qt::Key_K, Qt::Key_K},
    {"L", Qt::Key_L, Qt::Key_L},
    {";", Qt::Key_Semicolon, Qt::Key_Colon},
    {"'", Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
    {"Z", Qt::Key_Z, Qt::Key_Z},
    {"X", Qt::Key_X, Qt::Key_X},
    {"C", Qt::Key_C, Qt::Key_C},
    {"V", Qt::Key_V, Qt::Key_V},
    {"B", Qt::Key_B, Qt::Key_B},
    {"N", Qt::Key_N, Qt::Key_N},
    {"M", Qt::Key_M, Qt::Key_M},
    {",", Qt::Key_Comma, Qt::Key_Less},
    {".", Qt::Key_Period, Qt::Key_Greater},
    {"/", Qt::Key_Slash, Qt::Key_Question},
}};

// Files made on other systems may have names that are not UTF-8: they are compared as shown.
QString Folded(const std::string& name) {
  // The key is the decoded, case-folded name; the raw byte string stays the item.
  return QString::fromStdString(DecodeLine(name)).toCaseFolded();
}

// By name ignoring case, then by the exact name, so the order does not depend on the disk.
void SortNames(std::vector<std::string>& names) {
  std::vector<std::pair<QString, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(Folded(name), std::move(name));
  // Pairs compare by folded name first and by raw name on ties, so "a.ilf" and "A.ilf" always come
  // out in the same order.
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& entry : keyed) names.push_back(std::move(entry.second));
}

template <typename Keep>
std::vector<std::string> ListNames(const fs::path& folder, Keep keep) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error opening or stepping the iterator ends the listing with what was gathered, so a
  // missing folder gives an empty list and throws nothing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (keep(*it)) names.push_back(it->path().filename().string());
  }
  SortNames(names);
  return names;
}

bool IsFrameListName(const std::string& name) {
  constexpr std::string_view kSuffix = ".ilf";
  // A name must be longer than the suffix, so ".ilf" alone is not a frame list.
  if (name.size() <= kSuffix.size()) return false;
  // Compares the last four characters with ".ilf", lowering ASCII capitals of the name only, so
  // "SHOW.ILF" and "show.Ilf" both match.
  return std::equal(kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b); });
}

}  // namespace

std::string_view SlotCaption(int slot) {
  // Out-of-range slots get an empty caption.
  if (slot < 0 || slot >= kQuickPlay2Slots) return {};
  return kSlotKeys[std::size_t(slot)].caption;
}

std::optional<int> SlotOfKey(int key) {
  for (int slot = 0; slot < kQuickPlay2Slots; ++slot) {
    const SlotKeys& k = kSlotKeys[std::size_t(slot)];
    // Slots are tried in order and the first match wins; for letters both fields are the same
    // code.
    if (key == k.key || key == k.shifted) return slot;
  }
  return std::nullopt;
}

std::string SlotImageName(int slot) {
  constexpr int kPreviewImage = 37;
  // Image37 is skipped: slot 35 maps to Image36, slot 36 to Image38, and slot 45 to Image47.
  return "Image" + std::to_string(slot + 1 < kPreviewImage ? slot + 1 : slot + 2);
}

std::vector<std::string> ListSubFolders(const fs::path& folder) {
  return ListNames(folder, [](const fs::directory_entry& e) {
    std::error_code ec;
    // With the error_code overload, an entry whose type cannot be read is left out and nothing
    // throws.
    return e.is_directory(ec);
  });
}

std::vector<std::string> ListFrameLists(const fs::path& folder) {
  return ListNames(folder, [](const fs::directory_entry& e) {
    std::error_code ec;
    return e.is_regular_file(ec) && IsFrameListName(e.path().filename().string());
  });
}

SlotThumbnail FirstFrameThumbnail(const fs::path& file) {
  constexpr int kDivisor = 4;
  constexpr int kHiddenMoves = 0;
  Drawing frame;
  // The status is kept, not returned early, so a partly read frame still gets a picture and a
  // point count.
  const Status status = ReadFirstFrame(file, frame);
  SlotThumbnail thumbnail;
  thumbnail.point_count = CountPoints(frame);
  // Divisor 4 scales 256 down to the 64-pixel thumbnail side.
  thumbnail.picture = RenderDrawing(frame, kHiddenMoves, kDivisor);
  thumbnail.read = status;
  return thumbnail;
}

std::string FrameListErrorText(const fs::path& file, const Status& status) {
  std::string text = DecodeLine(file.filename().string());
  // reached 0 adds no line, which is the case for a file not read at all; reached 2 reads "riga
  // 3".
  if (status.reached > 0) text += ", riga " + std::to_string(status.reached + 1);
  return text + ": " + status.error;
}

void QuickPlay2Pages::ReadTabs() {
  tabs_ = ListSubFolders(quickframe_);
  // tab_ is reset before any listing, so folder() stays empty until OpenTab succeeds.
  tab_ = -1;
  items_.clear();
  if (!tabs_.empty()) {
    OpenTab(0);
  } else {
    // With no tabs, DisplayPage still runs, so every thumbnail is cleared to an empty slot.
    page_ = 0;
    selected_ = 0;
    DisplayPage();
  }
}

void QuickPlay2Pages::OpenTab(int tab) {
  // An out-of-range tab is ignored and the current tab stays open.
  if (tab < 0 || tab >= int(tabs_.size())) return;
  tab_ = tab;
  items_ = ListFrameLists(folder());
  page_ = 0;
  selected_ = 0;
  DisplayPage();
}

void QuickPlay2Pages::Reread() {
  // page_ and selected_ are kept; DisplayPage pulls the page back if files were removed.
  items_ = tab_ >= 0 ? ListFrameLists(folder()) : std::vector<std::string>();
  DisplayPage();
}

fs::path QuickPlay2Pages::folder() const {
  // tab_ is either -1 or set by OpenTab after its range check, so the index is within tabs_.
  return tab_ >= 0 ? quickframe_ / tabs_[std::size_t(tab_)] : fs::path();
}

int QuickPlay2Pages::last_page() const {
  // Integer division: 46 items give last page 0, and 47 give last page 1.
  return items_.empty() ? 0 : int((items_.size() - 1) / kSlots);
}

bool QuickPlay2Pages::PreviousPage() {
  if (page_ <= 0) return false;
  --page_;
  DisplayPage();
  return true;
}

bool QuickPlay2Pages::NextPage() {
  if (page_ >= last_page()) return false;
  ++page_;
  DisplayPage();
  return true;
}

void QuickPlay2Pages::SelectSlot(int slot) {
  // An out-of-range slot leaves the selection unchanged.
  if (slot >= 0 && slot < kSlots) selected_ = slot;
}

std::optional<std::size_t> QuickPlay2Pages::SlotItem(int slot) const {
  if (slot < 0 || slot >= kSlots) return std::nullopt;
  // Page 2, slot 5 is item 2 * 46 + 5 = 97.
  const std::size_t index = std::size_t(page_) * kSlots + std::size_t(slot);
  if (index >= items_.size()) return std::nullopt;
  return index;
}

fs::path QuickPlay2Pages::current_item() const {
  const auto index = SlotItem(selected_);
  // An empty path marks an empty slot, which plays nothing.
  return index ? folder() / items_[*index] : fs::path();
}

std::string QuickPlay2Pages::first_error() const {
  for (int slot = 0; slot < kSlots; ++slot) {
    const auto index = SlotItem(slot);
    const Status& read = thumbnails_[std::size_t(slot)].read;
    // Slots are scanned in order, so the error reported is the first failing slot on the page.
    if (index && !read.ok()) return FrameListErrorText(items_[*index], read);
  }
  return {};
}

void QuickPlay2Pages::DisplayPage() {
  // Clamping first keeps SlotItem within the items after a Reread has shortened the list.
  page_ = std::clamp(page_, 0, last_page());
  for (int slot = 0; slot < kSlots; ++slot) {
    const auto index = SlotItem(slot);
    // Every slot is rewritten, so a slot past the last item loses the previous page's picture.
    // Each file on the page is opened again on every display.
    thumbnails_[std::size_t(slot)] =
        index ? FirstFrameThumbnail(folder() / items_[*index]) : SlotThumbnail{};
  }
}

}  // namespace daved
