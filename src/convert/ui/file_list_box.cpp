/*
 * Keeps a list widget in step with the files of one folder. names_ holds the names as they lie on
 * disk, in row order, and the widget shows the same rows decoded, so each row lookup maps back
 * into names_ and callers get the name as it is on disk. SetFolder and Refresh both go through
 * RefreshSelecting, which rereads the folder and picks the current row again.
 */
#include "convert/ui/file_list_box.h"

#include <QSignalBlocker>

#include "convert/name_lists.h"
#include "formats/text_encoding.h"

namespace daved {

FileListBox::FileListBox(const char* name, std::filesystem::path folder, std::string extension,
                         QWidget* parent)
    : Compact<QListWidget>(parent), folder_(std::move(folder)), extension_(std::move(extension)) {
  setObjectName(QString::fromLatin1(name));
}

void FileListBox::SetFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  RefreshSelecting({});
}

void FileListBox::Refresh() { RefreshSelecting(CurrentName()); }

void FileListBox::RefreshSelecting(const std::string& name) {
  // names_ is replaced before the widget is rebuilt, so row i of the widget and names_[i] always
  // refer to the same file.
  names_ = FilesInFolder(folder_, extension_);
  const int row = ReselectName(names_, name);
  {
    // One selection change for the whole reread, not one per row.
    const QSignalBlocker blocker(this);
    clear();
    for (const std::string& file : names_) addItem(QString::fromStdString(DecodeLine(file)));
  }
  SelectOnly(row);
  // clear() already left no current row while signals were blocked, so selecting -1 changes
  // nothing and emits nothing; this signal tells listeners that the list has no current file.
  if (row < 0) emit currentRowChanged(-1);
}

std::string FileListBox::CurrentName() const {
  const int row = currentRow();
  // No current row (-1), or a row beyond names_, gives an empty name.
  return row >= 0 && row < int(names_.size()) ? names_[row] : std::string();
}

std::filesystem::path FileListBox::CurrentPath() const {
  const std::string name = CurrentName();
  return name.empty() ? std::filesystem::path() : folder_ / name;
}

std::vector<std::string> FileListBox::SelectedNames() const {
  std::vector<std::string> selected;
  for (int row = 0; row < count() && row < int(names_.size()); ++row) {
    if (item(row)->isSelected()) selected.push_back(names_[row]);
  }
  return selected;
}

void FileListBox::SelectOnly(int row) {
  // Clearing first matters under extended selection, where earlier rows would otherwise stay
  // selected.
  clearSelection();
  setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

int FileListBox::RowIgnoringCase(const std::string& name) const {
  for (std::size_t row = 0; row < names_.size(); ++row) {
    if (SameNameIgnoringCase(names_[row], name)) return int(row);
  }
  return -1;
}

}  // namespace daved
