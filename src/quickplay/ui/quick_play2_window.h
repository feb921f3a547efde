#pragma once
// The keyboard console "Riproduzione veloce II": the frame lists of a sub-folder of quickframe
// as 46 thumbnails laid out like four rows of a keyboard, each selected by its key; Enter plays
// the selected one, frame after frame, in the colour mode of this console.

#include <QMainWindow>
#include <array>
#include <utility>
#include <vector>

#include "quickplay/quick_play2_loop.h"
#include "quickplay/quick_play2_pages.h"
#include "ui/window_services.h"

class QAction;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSlider;
class QTabBar;
class QTimer;
class QToolButton;

namespace daved {

class TForm29 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm29(WindowServices& services, QWidget* parent = nullptr);
  ~TForm29() override;

  // Finds the output settings window that "Setting" shows.
  void SetWindows(const std::vector<QWidget*>& windows);

  QuickPlay2Pages& pages() { return pages_; }
  QuickPlay2Play& play() { return play_; }

 public slots:
  // "Playing ", Enter, a double click, "播放": plays the selected slot's file.
  void ToolButton1Click();
  // "Stop", "停止".
  void ToolButton8Click();
  // The launcher's "Riproduci 2": the open folder read again, so files added meanwhile show.
  void ReadFolder();
  void Timer1Timer();
  void Timer2Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolBar();
  QWidget* BuildKeyboard();
  QWidget* BuildPreviewColumn();
  bool HandleKey(const QKeyEvent* event);
  void OpenTab(int tab);
  void ShowPage();
  void ShowSlot(int slot);
  void SelectSlot(int slot);
  void PageUp();
  void PageDown();
  void SetColourMode(int32_t mode);
  void ShowColourMode();

  WindowServices& services_;
  QuickPlay2Pages pages_;
  QuickPlay2Play play_;

  QToolButton* ToolButton5 = nullptr;   // Loop
  QToolButton* ToolButton9 = nullptr;   // Invert X
  QToolButton* ToolButton3 = nullptr;   // Invert Y
  QToolButton* ToolButton10 = nullptr;  // Pause
  QToolButton* ToolButton2 = nullptr;   // Setting
  QWidget* settingsWindow_ = nullptr;

  QTabBar* PageControl2 = nullptr;
  std::array<QLabel*, kQuickPlay2Slots> images_{};
  std::array<QLabel*, kQuickPlay2Slots> names_{};
  QPushButton* suiButton1 = nullptr;  // "Pagina su"
  QPushButton* suiButton2 = nullptr;  // "Pagina giu"
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label40 = nullptr;

  QLabel* Image37 = nullptr;
  QLabel* Label56 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* Label53 = nullptr;
  std::vector<std::pair<QPushButton*, int32_t>> colourPanels_;

  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
};

}  // namespace daved
