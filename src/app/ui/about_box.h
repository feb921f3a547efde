#pragma once
// The about box: the program's name and icon, its version, the program folder in use, and the
// libraries it stands on with their licences.

#include <QDialog>
#include <filesystem>

class QLabel;
class QPushButton;

namespace daved {

// Makes the program's icon, ":/daved/daved_icon.png", available.
void LoadAppUiResources();

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(const std::filesystem::path& programFolder, QWidget* parent = nullptr);

  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Copyright = nullptr;  // the program folder in use
  QLabel* Comments = nullptr;   // the libraries and their licences
  QPushButton* OKButton = nullptr;
};

}  // namespace daved
