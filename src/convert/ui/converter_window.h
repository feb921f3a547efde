#pragma once
// "Convertitore" (TForm9): drawings into an ILDA file or a frame list, ILDA files merged, an
// ILDA file into a frame list through "ILD to ilf" (TForm22), and a frame list back into
// numbered drawings, with previews of the drawings and an animated preview of ILDA files.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert/name_lists.h"
#include "model/ilda.h"
#include "ui/window_services.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;
class QTreeView;

namespace daved {

class FileListBox;
class TForm22;

class TForm9 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTimer3Ms = 20;

  explicit TForm9(WindowServices& services, QWidget* parent = nullptr);

  // Connects the menu items to the windows that exist, and "Lista frame <--ILDA" to TForm22,
  // made after this window.
  void SetWindows(const std::vector<QWidget*>& windows);

 public slots:
  void ConvertToIldaClick();
  void MergeClick();
  void ConvertToFrameListClick();
  void IldaToFrameListClick();
  void ExpandClick();
  void FindDrawingClick();
  void FindIldaClick();
  void RefreshListsClick();
  void Timer3Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  QWidget* BuildDrawingColumn();
  QWidget* BuildIldaColumn();
  QWidget* BuildMergeColumn();

  // Drawing list and merge list.
  void ShowDrawingList();
  void ShowMergeList();
  void EditDrawingList(const std::function<void(NameList&)>& edit);
  void EditMergeList(const std::function<void(NameList&)>& edit);
  std::vector<std::filesystem::path> DrawingListPaths() const;
  void RemoveSelectedMergeEntries();

  // Files and previews.
  void PreviewDrawing(const std::filesystem::path& path);
  void DrawingFileChosen();
  void IldaFileChosen();
  void MergeEntryChosen();
  void LoadIldaPreview(const std::filesystem::path& path);
  void SetIldaPreview(bool on);
  void RefreshDrawingFiles();
  void RefreshIldaFiles();
  void TrashSelectedFile(FileListBox* list);
  void ShowIldaFolder(const QString& folder);

  // Asks before replacing `path`; true when it may be written.
  bool MayReplace(const std::filesystem::path& path, const QString& question);
  // Writes the frames as numbered drawings into the drawing folder, asking once before
  // replacing; the names written, in order.
  std::vector<std::string> WriteNumberedDrawings(const FrameList& frames, const std::string& base);
  void ShowMessage(const QString& text);

  WindowServices& services_;
  TForm22* ildToIlf_ = nullptr;
  NameList drawingList_;
  NameList mergeList_;  // full paths: an entry keeps its folder while the user browses
  TILDAimage preview_;
  std::size_t previewCounter_ = 0;

  FileListBox* FileListBox1;
  FileListBox* FileListBox2;
  FileListBox* FileListBox3;
  QComboBox* DriveComboBox1;
  QTreeView* DirectoryListBox1;
  QFileSystemModel* folders_;
  QListWidget* ListBox1;
  QListWidget* ListBox2;
  QLineEdit* suiEdit1;
  QLineEdit* suiEdit3;
  QLineEdit* suiEdit4;
  QLabel* Image2;
  QLabel* Label29;
  QLabel* Image3;
  QLabel* Label6;
  QLabel* Label5;
  QLabel* Label15;
  QLabel* Label18;
  QCheckBox* suiCheckBox1;
  QPushButton* suiButton1;
  QPushButton* suiButton2;
  QPushButton* suiButton3;
  QPushButton* suiButton4;
  QPushButton* suiButton5;
  QPushButton* suiButton6;
  QPushButton* suiButton7;
  QPushButton* suiButton9;
  QPushButton* suiButton10;
  QPushButton* suiButton11;
  QPushButton* suiButton12;
  QPushButton* suiButton13;
  QPushButton* suiButton14;
  QPushButton* suiButton15;
  QPushButton* suiButton16;
  QPushButton* suiButton17;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn15;
  QTimer* Timer3;
  QMenu* menuBar_ = nullptr;
  std::vector<std::pair<QAction*, const char*>> windowItems_;
  QAction* rescanItem_ = nullptr;
  QAction* exitItem_ = nullptr;
  QWidget* launcher_ = nullptr;
};

}  // namespace daved
