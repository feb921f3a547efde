/*
 * Edits the ordered name lists behind the converter's list boxes, lists the files of a folder, and
 * reads drawing previews. A NameList pairs names with a current index that is -1 or a valid
 * position, and the edit functions move that index along with the entries they add, remove or
 * swap. FilesInFolder matches and sorts on the decoded text of each name but returns the raw
 * bytes, so callers can rebuild the exact path. ReselectName and PreviewDrawing serve the window
 * after a reread or a selection.
 */
#include "convert/name_lists.h"

#include <QString>
#include <algorithm>
#include <system_error>

#include "formats/drawing_file.h"
#include "formats/text_encoding.h"
#include "model/thumbnail.h"

namespace daved {

void AddNames(NameList& list, const std::vector<std::string>& added) {
  if (added.empty()) return;
  list.names.insert(list.names.end(), added.begin(), added.end());
  // The last appended name becomes current: with 3 names and 2 added, current becomes 4.
  list.current = int(list.names.size()) - 1;
}

void InsertNamesInOrder(NameList& list, const std::vector<std::string>& added) {
  if (added.empty()) return;
  // With no current entry (-1), the names go in at the front.
  const int at = std::max(list.current, 0);
  list.names.insert(list.names.begin() + at, added.begin(), added.end());
  list.current = at;
}

void InsertNamesEachAtCurrent(NameList& list, const std::vector<std::string>& added) {
  // An empty list takes the names in their own order through AddNames, so the last one becomes
  // current.
  if (list.names.empty()) return AddNames(list, added);
  if (added.empty()) return;
  const int at = std::max(list.current, 0);
  // Each insert at the same position pushes the earlier ones down: adding {a, b} to [x] with
  // current 0 gives [b, a, x].
  for (const std::string& name : added) list.names.insert(list.names.begin() + at, name);
  list.current = at;
}

void RemoveCurrent(NameList& list) {
  if (list.current < 0 || list.current >= int(list.names.size())) return;
  list.names.erase(list.names.begin() + list.current);
  // Removing the last entry moves current onto the new last. Removing the only entry gives min(0,
  // -1) = -1.
  list.current = std::min(list.current, int(list.names.size()) - 1);
}

void RemovePositions(NameList& list, std::vector<int> positions) {
  // Erasing from the highest position down keeps the lower positions valid. The sort also lets
  // unique drop duplicates, so no position is erased twice.
  std::sort(positions.begin(), positions.end(), std::greater<>());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (const int at : positions) {
    if (at >= 0 && at < int(list.names.size())) list.names.erase(list.names.begin() + at);
  }
  const int count = int(list.names.size());
  // With current 4 and 3 of 6 entries removed, count is 3 and current is clamped to 2.
  list.current = count == 0 ? -1 : std::clamp(list.current, 0, count - 1);
}

void MoveCurrentUp(NameList& list) {
  if (list.current < 1 || list.current >= int(list.names.size())) return;
  std::swap(list.names[list.current], list.names[list.current - 1]);
  --list.current;
}

void MoveCurrentDown(NameList& list) {
  if (list.current < 0 || list.current + 1 >= int(list.names.size())) return;
  std::swap(list.names[list.current], list.names[list.current + 1]);
  ++list.current;
}

void ClearNames(NameList& list) { list = {}; }

std::vector<std::string> FilesInFolder(const std::filesystem::path& folder,
                                       const std::string& extension) {
  namespace fs = std::filesystem;
  const QString wanted = QString::fromStdString(extension);
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads report failures instead of throwing. Any error ends the loop, so an
  // unreadable folder yields an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type;
    // A file whose type cannot be read is skipped, because is_regular_file reports false on error.
    if (!it->is_regular_file(type)) continue;
    std::string name = it->path().filename().string();
    if (!wanted.isEmpty() &&
        !QString::fromStdString(DecodeLine(name)).endsWith(wanted, Qt::CaseInsensitive)) {
      continue;
    }
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = QString::fromStdString(DecodeLine(a))
                          .compare(QString::fromStdString(DecodeLine(b)), Qt::CaseInsensitive);
    // Names that differ only in letter case fall back to byte order, which keeps the sort a strict
    // order.
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

int ReselectName(const std::vector<std::string>& names, const std::string& remembered) {
  const auto it = std::find(names.begin(), names.end(), remembered);
  if (it != names.end()) return int(it - names.begin());
  return names.empty() ? -1 : 0;
}

DrawingPreview PreviewDrawing(const std::filesystem::path& path) {
  DrawingPreview preview;
  Drawing drawing;
  preview.status = LoadDrawing(path, drawing, 1);
  // A failed load returns its status with an empty picture and zero points.
  if (!preview.status.ok()) return preview;
  preview.points = CountPoints(drawing);
  preview.picture = RenderDrawing(drawing, 0, 2);
  return preview;
}

}  // namespace daved
