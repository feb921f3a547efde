#pragma once
// The quick play console "Riproduzione veloce": three libraries (drawings as pages of
// thumbnails, ILDA animations with a moving preview, segments), the ten live controls, the
// palette and the scan speed, and the play of the chosen item through the quick play engine.

#include <QMainWindow>
#include <QElapsedTimer>
#include <array>
#include <filesystem>
#include <vector>

#include "model/ilda.h"
#include "output/preview_board.h"
#include "quickplay/drawing_library.h"
#include "quickplay/quick_play_engine.h"
#include "ui/window_items.h"
#include "ui/window_services.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class QToolButton;

namespace daved {

class TForm4 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm4(WindowServices& services, QWidget* parent = nullptr);
  ~TForm4() override;

  // Lets the menu items that show other windows show them; items of windows the program does
  // not have stay disabled.
  void SetWindows(const std::vector<QWidget*>& windows);
  // An ILDA file opened from outside: its folder in the ILDA browser, the file selected and
  // ready to play (nothing starts by itself).
  void ShowIldaFile(const std::filesystem::path& file);

  QuickPlayEngine& engine() { return engine_; }
  DrawingLibrary& drawings() { return library_; }

  // The text window's scrolling text on this window's timers (play mode 4): "Inizio Testo",
  // the text built from `input` and played, the timers started at 100 ms. The number of text
  // items built.
  std::size_t PlayText(TextScrollDirection direction, const TextBuildInput& input);

 signals:
  // Each preview picture of a text play and the points of its laid-out set, for the text window.
  void textPreviewDrawn(const QImage& picture, qint64 points);

 public slots:
  // "Playing": plays the selected item in the selected play mode.
  void ToolButton1Click();
  // "Stop".
  void ToolButton8Click();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildToolBar();
  void BuildMenus();
  QWidget* BuildLiveControls();
  QWidget* BuildThumbnails();
  QWidget* BuildIldaBrowser();
  QWidget* BuildSegmentsAndPreview();

  // Play after a stop, as the double-clicks and "play" items do.
  void StopAndPlay();
  void SetPlayMode(int mode);
  void SetColourMode(int32_t mode);
  void ShowColourMode();
  // Drawing library.
  void RebuildDrawings();
  void ShowPage();
  void SelectSlot(int k);
  void FindDrawing();
  void OpenInEditor();
  // ILDA library.
  void ReadIldaFolder(const QString& keep);
  // "Aggiorna": the list read again keeping the selection, the preview as the check box says.
  void RefreshIldaList();
  void IldaSelectionChanged();
  // Reads the selected ILDA file for the browser's preview; `report` shows a read error.
  void ReadIldaPreview(bool report = true);
  void FindIlda();
  void DeleteIlda();
  void ChooseDrive(int index);
  void EnterFolder();
  void SetPreview(bool on);
  void ReadSegmentFolder();
  std::filesystem::path IldaFolder() const { return ildaFolder_; }
  std::filesystem::path SelectedIlda() const;
  std::filesystem::path SelectedSegment() const;
  // Activation: the scan speed others set, the ILDA list read again.
  void Activate();
  void ShowStatus(const QString& text);
  void StartTimers();
  void ShowPointCount(std::size_t count, const QString& name);
  // Timer2 in play mode 4: the labels, and the picture of the latest laid-out set.
  void DrawTextPreview();

  WindowServices& services_;
  QuickPlayEngine engine_;
  DrawingLibrary library_;

  QToolButton* ToolButton5 = nullptr;   // Loop
  QToolButton* ToolButton9 = nullptr;   // Invert X
  QToolButton* ToolButton3 = nullptr;   // Invert Y
  QToolButton* ToolButton10 = nullptr;  // Pause
  QToolButton* ToolButton2 = nullptr;   // Setting
  QAction* loopItem_ = nullptr;
  QAction* invertXItem_ = nullptr;
  QAction* invertYItem_ = nullptr;
  QAction* pauseItem_ = nullptr;
  QAction* previewItem_ = nullptr;
  std::array<QAction*, 3> modeItems_{};
  WindowLinks windowLinks_;
  QAction* settingsItem_ = nullptr;
  QWidget* settingsWindow_ = nullptr;
  QWidget* launcher_ = nullptr;
  QWidget* editor_ = nullptr;

  QSlider* suiTrackBar9 = nullptr;
  QLabel* Label92 = nullptr;
  QCheckBox* suiCheckBox3 = nullptr;  // "Punti"
  QButtonGroup* RadioGroup1 = nullptr;
  std::vector<std::pair<QPushButton*, int32_t>> colourPanels_;

  std::array<QLabel*, DrawingLibrary::kSlots> thumbnails_{};
  std::array<QLabel*, DrawingLibrary::kSlots> thumbnailNames_{};
  QPushButton* suiButton4 = nullptr;
  QPushButton* suiButton5 = nullptr;
  QLabel* Label87 = nullptr;
  QLabel* Label86 = nullptr;
  QLabel* Label29 = nullptr;
  QLabel* Label94 = nullptr;
  int shownSlot_ = 0;

  QComboBox* DriveComboBox1 = nullptr;
  QListWidget* DirectoryListBox1 = nullptr;
  QListWidget* FileListBox2 = nullptr;
  QCheckBox* suiCheckBox1 = nullptr;  // "Anteprima ILDA"
  QLabel* Image3 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label24 = nullptr;
  std::filesystem::path ildaFolder_;
  TILDAimage ildaImage_;
  std::filesystem::path ildaImageFile_;  // what ildaImage_ holds
  bool previewOn_ = false;
  int32_t previewIndex_ = 0;

  QListWidget* FileListBox3 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label50 = nullptr;
  QLabel* Label126 = nullptr;
  QLabel* Label18 = nullptr;

  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer3 = nullptr;
  uint64_t liveSeen_ = 0;
  QElapsedTimer lastPicture_;
  PreviewReader segmentReader_;
  uint64_t textSeen_ = 0;
  std::shared_ptr<const Drawing> textLayout_;  // the text play's latest laid-out set
  QString playName_;
};

}  // namespace daved
