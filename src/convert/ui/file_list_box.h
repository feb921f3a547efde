#pragma once
// A list box showing the files of one folder that end in one extension, as the converter's and
// the frame list builder's file lists do. Names are kept as they lie on disk; they are shown
// decoded, so a name made on another system never garbles the list.

#include <QListWidget>
#include <filesystem>
#include <string>
#include <vector>

namespace daved {

// Lists and trees of the converter's windows ask for little room and take what is left, so the
// windows fit a laptop screen.
inline constexpr QSize kCompactListSize(160, 110);
template <typename View>
class Compact : public View {
 public:
  using View::View;
  QSize sizeHint() const override { return kCompactListSize; }
};

class FileListBox : public Compact<QListWidget> {
  Q_OBJECT

 public:
  FileListBox(const char* name, std::filesystem::path folder, std::string extension,
              QWidget* parent = nullptr);

  const std::filesystem::path& folder() const { return folder_; }
  void SetFolder(std::filesystem::path folder);
  // Rereads the folder; the current file stays current when it still exists, else the first one.
  void Refresh();
  // Rereads the folder and makes `name` current when it is there.
  void RefreshSelecting(const std::string& name);

  const std::vector<std::string>& names() const { return names_; }
  // The current file's name on disk; empty when none.
  std::string CurrentName() const;
  std::filesystem::path CurrentPath() const;
  // The selected files in list order.
  std::vector<std::string> SelectedNames() const;
  // Makes the row current and the only one selected (-1: none).
  void SelectOnly(int row);
  // The row of `name` found ignoring letter case, or -1.
  int RowIgnoringCase(const std::string& name) const;

 private:
  std::filesystem::path folder_;
  std::string extension_;
  std::vector<std::string> names_;
};

}  // namespace daved
