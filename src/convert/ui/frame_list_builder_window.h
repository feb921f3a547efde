#pragma once
// "Crea Frame list" (TForm23): the user picks an ordered list of drawings from the drawing
// folder, with a preview of each, and chooses whether they cover or are inserted into the
// frames of the caller's frame list.
//
// Use by the segment editor:
//
//   if (builder.exec() == QDialog::Accepted) {
//     for (const std::filesystem::path& drawing : builder.ChosenDrawings()) ...
//     builder.Covers();  // true: replace from the selected frame on; false: insert before it
//   }
//
// The dialog changes no file and no frame list itself; the caller applies the result. The
// chosen list, the mode and the selections stay as they were left between uses.

#include <QDialog>
#include <filesystem>
#include <vector>

#include "convert/name_lists.h"
#include "ui/window_services.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace daved {

class FileListBox;

class TForm23 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm23(WindowServices& services, QWidget* parent = nullptr);

  // The chosen drawings in order, as paths in the drawing folder.
  std::vector<std::filesystem::path> ChosenDrawings() const;
  // "Cover" chosen: each drawing replaces a frame from the selected one on; "Inserisci": they
  // are inserted before it.
  bool Covers() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void AddClick();
  void InsertClick();
  void RefreshClick();
  void UpClick();
  void DownClick();
  void RemoveClick();
  void ClearClick();
  void PreviewSelectedFile();
  void PreviewChosenDrawing();

 private:
  void ShowChosen();
  void ShowPreview(const std::filesystem::path& path, QLabel* image, QLabel* count);

  WindowServices& services_;
  NameList chosen_;

  FileListBox* FileListBox1;
  QListWidget* ListBox1;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QLabel* Image1;
  QLabel* Label3;
  QLabel* Image2;
  QLabel* Label4;
  QPushButton* BitBtn2;
  QPushButton* BitBtn15;
  QPushButton* suiButton5;
  QPushButton* suiButton6;
  QPushButton* BitBtn1;
  QPushButton* suiButton1;
  QPushButton* Button1;
  QPushButton* Button2;
  QMenu* PopupMenu1;
  QMenu* PopupMenu2;
};

}  // namespace daved
