#pragma once
// The quick play console's libraries on disk: the drawings as pages of 30 thumbnails, and the
// file lists of the ILDA and segment folders. Listing reads only the folder, so a library of
// thousands of drawings opens at once; thumbnails are drawn for the page shown and a bounded
// number of them kept.

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace daved {

// The files of `folder` whose names end in `suffix` (letter case ignored; empty for every
// file), sorted by name ignoring case. A missing folder lists nothing.
struct LibraryFile {
  std::string name;
  uint64_t size = 0;
};
std::vector<LibraryFile> ListLibrary(const std::filesystem::path& folder, std::string_view suffix);

// The index of `name` in `files`, letter case ignored.
std::optional<std::size_t> FindInLibrary(const std::vector<LibraryFile>& files,
                                         std::string_view name);

// The find box's answer as a file name: trimmed, `extension` added unless it already ends in
// exactly that (the test is case-sensitive: "star.DDR" looks for "star.DDR.ddr"). Empty stays
// empty.
std::string FindName(std::string answer, std::string_view extension);

// The ILDA list's size label and hint: "1.5 KB", "3 MB" (hint "3 MB(3145728 Byte)"),
// "500 Byte" (the hint alone for sizes below 1 KB). Two decimals at most, zeros dropped.
struct SizeText {
  std::string text;
  std::string hint;
};
SizeText QuickPlaySizeText(uint64_t size);

class DrawingLibrary {
 public:
  static constexpr int kSlots = 30;
  static constexpr std::size_t kKeptThumbnails = 3 * kSlots;

  explicit DrawingLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Re-reads the folder keeping the selected name selected (or the first file), then turns to
  // the selection's page and slot. Thumbnails are drawn again.
  void Rebuild();

  const std::filesystem::path& folder() const { return folder_; }
  const std::vector<LibraryFile>& files() const { return files_; }
  // P: files div 30. P + 1 pages are counted, so a multiple of 30 leaves an empty last page.
  int page_count_value() const { return int(files_.size() / kSlots); }
  int page() const { return page_; }
  int slot() const { return slot_; }
  // The selected file's index; none in an empty library.
  std::optional<std::size_t> selected() const { return selected_; }
  std::string selected_name() const { return selected_ ? files_[*selected_].name : std::string(); }
  std::filesystem::path selected_path() const {
    return selected_ ? folder_ / files_[*selected_].name : std::filesystem::path();
  }

  // The file slot k of the page shown holds, if any.
  std::optional<std::size_t> SlotFile(int k) const;
  // Slot k becomes the selected slot; its file, when it has one, the selected file.
  void SelectSlot(int k);
  // The arrow buttons; false when there is no such page. The selection moves to the same slot
  // of the new page when a file is there, else stays.
  bool PreviousPage();
  bool NextPage();
  // The file `name` selected and shown (its page and slot); false when it is not there.
  bool Select(std::string_view name);

  // "star:1234": the name without its last four characters, ":" and the point count text.
  std::string SlotLabel(std::size_t index);
  // The point count text: what reading the file gives (its size div 5), "0" for a file that
  // cannot be read.
  std::string PointCountText(std::size_t index);

  // The 64 by 64 thumbnail; black for a file that cannot be read. Kept for a while.
  const QImage& Thumbnail(std::size_t index);
  // The first read error since the last Rebuild, "name: message"; empty when none.
  const std::string& first_error() const { return first_error_; }
  std::size_t kept_thumbnails() const { return thumbnails_.size(); }

 private:
  void ShowPage(int page);

  std::filesystem::path folder_;
  std::vector<LibraryFile> files_;
  std::optional<std::size_t> selected_;
  int page_ = 0;
  int slot_ = 0;
  struct Kept {
    QImage picture;
    std::list<std::size_t>::iterator age;
  };
  std::unordered_map<std::size_t, Kept> thumbnails_;
  std::list<std::size_t> ages_;  // least recently shown first
  std::vector<bool> unreadable_;
  std::string first_error_;
};

}  // namespace daved
