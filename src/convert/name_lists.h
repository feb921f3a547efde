#pragma once
// The ordered lists of file names the converter and the frame list builder edit (drawings to
// convert, ILDA files to merge, drawings to place in a frame list), and the folders they are
// picked from.

#include <QImage>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/status.h"

namespace daved {

// A list box's entries and its current entry (-1: none).
struct NameList {
  std::vector<std::string> names;
  int current = -1;

  friend bool operator==(const NameList&, const NameList&) = default;
};

// Appends `added` in order; the last one becomes current.
void AddNames(NameList& list, const std::vector<std::string>& added);
// Inserts `added` at the current position (the first when none is current), keeping their order
// before the entry that was there; the first inserted becomes current.
void InsertNamesInOrder(NameList& list, const std::vector<std::string>& added);
// The converter's insert: each name in turn goes in at the current position (the first when none
// is current), so several end up in reverse order; that position stays current. An empty list
// is added to instead.
void InsertNamesEachAtCurrent(NameList& list, const std::vector<std::string>& added);
// Removes the current entry; the entry now at its position, or the new last one, becomes current.
void RemoveCurrent(NameList& list);
// Removes the entries at `positions` (any order); the old current position, or the new last
// one, stays current.
void RemovePositions(NameList& list, std::vector<int> positions);
// Exchanges the current entry with its neighbour and follows it; nothing at the ends or without
// a current entry.
void MoveCurrentUp(NameList& list);
void MoveCurrentDown(NameList& list);
void ClearNames(NameList& list);

// The plain files of `folder` whose name ends in `extension` ignoring letter case (every file
// when it is empty), sorted by name ignoring case. An unreadable folder lists nothing.
std::vector<std::string> FilesInFolder(const std::filesystem::path& folder,
                                       const std::string& extension);
// Where `remembered` is in `names` after a reread; else the first file, or -1 when there is none.
int ReselectName(const std::vector<std::string>& names, const std::string& remembered);

// A drawing file's preview: read at scale 1 and drawn at half scale on 128 x 128 black, with
// its number of points.
struct DrawingPreview {
  Status status;
  QImage picture;
  std::size_t points = 0;
};
DrawingPreview PreviewDrawing(const std::filesystem::path& path);

}  // namespace daved
