/*
 * Lists a folder's files by suffix, sorted by case-folded name, finds names in such a list
 * ignoring case, and formats find-box answers and file sizes. DrawingLibrary holds a list of .ddr
 * files, the selected index with its page and slot (index = page * 30 + slot), and a thumbnail
 * cache of at most 90 pictures that drops the least recently shown first. Until Rebuild runs, the
 * list is empty and every lookup returns nothing.
 */
#include "quickplay/drawing_library.h"

#include <QString>
#include <algorithm>
#include <charconv>

#include "formats/drawing_file.h"
#include "model/thumbnail.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return Text(a).compare(Text(b), Qt::CaseInsensitive) == 0;
}

// The size test comes first so substr never starts before the name; an empty suffix matches every
// name.
bool EndsWithIgnoringCase(const std::string& name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         SameIgnoringCase(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

// At most two decimals, trailing zeros and a bare point dropped: 1.5, 100, 2.25.
std::string TwoDecimals(double value) {
  char buffer[64];
  // Fixed with two decimals: 100 gives "100.00", which the two trims below bring to "100"; 2.25
  // stays "2.25".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::vector<LibraryFile> ListLibrary(const fs::path& folder, std::string_view suffix) {
  std::vector<LibraryFile> files;
  std::error_code ec;
  // A missing or unreadable folder sets ec and ends the loop at once; an error while advancing
  // ends it too, keeping the files already listed.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    std::string name = it->path().filename().string();
    if (!EndsWithIgnoringCase(name, suffix)) continue;
    std::error_code size;
    const uintmax_t bytes = it->file_size(size);
    // A size that cannot be read is listed as 0.
    files.push_back({std::move(name), size ? 0 : uint64_t(bytes)});
  }
  // Keys folded once, not at every comparison: a library may hold thousands of files.
  std::vector<std::pair<QString, std::size_t>> keys;
  keys.reserve(files.size());
  // Each folded key is paired with its file's index, so equal keys (names differing only in case)
  // keep directory order.
  for (std::size_t i = 0; i < files.size(); ++i) keys.emplace_back(Text(files[i].name).toCaseFolded(), i);
  std::sort(keys.begin(), keys.end());
  std::vector<LibraryFile> sorted;
  sorted.reserve(files.size());
  for (const auto& key : keys) sorted.push_back(std::move(files[key.second]));
  return sorted;
}

std::optional<std::size_t> FindInLibrary(const std::vector<LibraryFile>& files,
                                         std::string_view name) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (SameIgnoringCase(files[i].name, name)) return i;
  }
  return std::nullopt;
}

std::string FindName(std::string answer, std::string_view extension) {
  const auto first = answer.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // Keeps from the first to the last non-blank character: "  star " has first 2 and last 5, giving
  // length 4, "star".
  answer = answer.substr(first, answer.find_last_not_of(" \t\r\n") - first + 1);
  if (!answer.ends_with(extension)) answer += extension;
  return answer;
}

SizeText QuickPlaySizeText(uint64_t size) {
  const uint64_t k = size / 1024;
  const std::string bytes = std::to_string(size);
  // k > 1024 means at least 1025 KB, so exactly 1048576 bytes shows as "1024 KB"; 3145728 bytes
  // gives k = 3072 and "3 MB".
  if (k > 1024) {
    const std::string text = TwoDecimals(double(size) / 1048576.0) + " MB";
    return {text, text + "(" + bytes + " Byte)"};
  }
  if (k >= 1) {
    const std::string text = TwoDecimals(double(size) / 1024.0) + " KB";
    return {text, text + "(" + bytes + " Byte)"};
  }
  const std::string text = bytes + " Byte";
  return {text, text};
}

// ---- DrawingLibrary ----

void DrawingLibrary::Rebuild() {
  // Read before files_ is replaced, since the name is looked up through the old index.
  const std::string keep = selected_name();
  files_ = ListLibrary(folder_, ".ddr");
  // The cache and the unreadable marks are keyed by index into the old list, so none of them
  // carries over.
  thumbnails_.clear();
  ages_.clear();
  unreadable_.assign(files_.size(), false);
  first_error_.clear();
  selected_.reset();
  if (!files_.empty()) selected_ = FindInLibrary(files_, keep).value_or(0);
  const std::size_t index = selected_.value_or(0);
  page_ = int(index / kSlots);
  slot_ = int(index % kSlots);
}

std::optional<std::size_t> DrawingLibrary::SlotFile(int k) const {
  if (k < 0 || k >= kSlots) return std::nullopt;
  // Page 2, slot 5 is index 65; a slot past the end of the last page holds nothing.
  const std::size_t index = std::size_t(page_) * kSlots + std::size_t(k);
  if (index >= files_.size()) return std::nullopt;
  return index;
}

void DrawingLibrary::SelectSlot(int k) {
  if (k < 0 || k >= kSlots) return;
  slot_ = k;
  if (const auto index = SlotFile(k)) selected_ = index;
}

void DrawingLibrary::ShowPage(int page) {
  page_ = page;
  if (const auto index = SlotFile(slot_)) selected_ = index;
}

bool DrawingLibrary::PreviousPage() {
  if (page_ < 1) return false;
  ShowPage(page_ - 1);
  return true;
}

bool DrawingLibrary::NextPage() {
  // With 45 files the count is 1, so pages 0 and 1 exist; with 60 it is 2 and page 2 is empty.
  if (page_ >= page_count_value()) return false;
  ShowPage(page_ + 1);
  return true;
}

bool DrawingLibrary::Select(std::string_view name) {
  const auto index = FindInLibrary(files_, name);
  if (!index) return false;
  selected_ = index;
  page_ = int(*index / kSlots);
  slot_ = int(*index % kSlots);
  return true;
}

std::string DrawingLibrary::PointCountText(std::size_t index) {
  if (index >= files_.size()) return {};
  Thumbnail(index);  // finds out whether the file reads
  if (unreadable_[index]) return "0";
  return std::to_string(files_[index].size / 5);
}

std::string DrawingLibrary::SlotLabel(std::size_t index) {
  if (index >= files_.size()) return {};
  const std::string& name = files_[index].name;
  // Names of fewer than four characters leave an empty stem before the colon.
  return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + ":" + PointCountText(index);
}

const QImage& DrawingLibrary::Thumbnail(std::size_t index) {
  static const QImage kNone;
  if (index >= files_.size()) return kNone;
  if (auto kept = thumbnails_.find(index); kept != thumbnails_.end()) {
    // A hit moves its age entry to the back as most recently shown; splice keeps the stored
    // iterator valid.
    ages_.splice(ages_.end(), ages_, kept->second.age);
    return kept->second.picture;
  }
  Drawing drawing;
  QImage picture;
  if (Status s = LoadDrawing(folder_ / files_[index].name, drawing, 1); s.ok()) {
    picture = RenderDrawing(drawing, 0, 4);
  } else {
    // Its own black square: never the drawing read before it.
    picture = QImage(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The black square is cached like any thumbnail, so an unreadable file is not read again until
    // Rebuild.
    unreadable_[index] = true;
    if (first_error_.empty()) first_error_ = files_[index].name + ": " + s.error;
  }
  // At 90 kept pictures the least recently shown one, at the front of ages_, is dropped first.
  if (thumbnails_.size() >= kKeptThumbnails) {
    thumbnails_.erase(ages_.front());
    ages_.pop_front();
  }
  ages_.push_back(index);
  return thumbnails_.emplace(index, Kept{std::move(picture), std::prev(ages_.end())})
      .first->second.picture;
}

}  // namespace daved
