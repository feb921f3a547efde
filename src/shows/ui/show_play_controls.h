#pragma once
// The show editor's play side: Play, Stop, the play toggles, the clock `Timer1`, the preview
// `Timer2` and the repeat `Timer4`, the show's music, the tracks' controllers and hold count.
// It attaches to TForm8 by the designer names of its controls and lives as its child.
//
// The timers follow only the show started here: when another window's play replaces it they
// stop without their end rules (no "Fine", no restart, and the other play's music is left
// alone).

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shows/show_clock.h"
#include "shows/show_player.h"
#include "ui/window_services.h"

class QAbstractButton;
class QAction;
class QLabel;

namespace daved {

class TForm8;

// The status line texts of a show play.
inline constexpr char kShowLoading[] = "Lettura...";
inline constexpr char kShowStarted[] = "Inizia";
inline constexpr char kShowEnded[] = "Fine";

class ShowPlayControls : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 5;       // Timer1 looks at the clock this often
  static constexpr int kPreviewMs = 40;   // Timer2
  static constexpr int kRepeatMs = 1000;  // Timer4

  // `foundControllers` gives the controllers the launcher found ("ezusb-N"); a track whose
  // controller is not among them sends nothing. Registers play owner 3.
  ShowPlayControls(TForm8& form, WindowServices& services,
                   std::function<std::vector<std::string>()> foundControllers);
  // Ends a show of its own still playing (its tracks use this object's player) and its music.
  ~ShowPlayControls() override;

  ShowPlayer& player() { return player_; }
  // Whether the show started here still has a track playing.
  bool playing() const { return mine_ && player_.AnyTrackRunning(); }

 public slots:
  // ToolButton1 "Play", "Play(&P)", a double click on a show, "Riproduzione", and the output
  // settings' play while the show owns it: plays the show selected in the show list.
  void Play();
  // ToolButton8 "Stop", "Stop(&S)": the tracks end within a pass, the music at once.
  void Stop();
  // The launcher found its controllers again; also a track's controller list changed.
  void RenewTrackDevices();

 private slots:
  void Timer1Timer();
  void Timer2Timer();
  void Timer4Timer();
  void WindowHidden();

 private:
  // Starts the loaded show: its music from the beginning, the clock, the three tracks.
  void StartShow();
  // Stops the timers of this show, with its end rules unless another play replaced it.
  void EndShow(bool replaced);
  // Another window's play took over the output after this show ended or stopped.
  bool Replaced() const;
  void ShowStatus(const QString& text);
  void ShowStatus(const char* text) { ShowStatus(QString::fromUtf8(text)); }
  void ShowOutputSettings();
  // A tool button and its menu item set one flag and stay in step.
  void PairToggle(const char* button, const char* item, std::atomic<bool> OutputFlags::*flag);
  template <typename T>
  T* Find(const char* name) const;

  TForm8& form_;
  WindowServices& services_;
  std::function<std::vector<std::string>()> foundControllers_;
  ShowPlayer player_;
  std::unique_ptr<ShowClock> clock_;
  std::optional<ShowTicker> ticker_;
  bool mine_ = false;     // the output plays (or last played) this window's show
  bool started_ = false;  // the show started and has not been restarted or stopped since
  std::array<QLabel*, kTracksPerShow> pictures_{};
  QLabel* Label18 = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer4 = nullptr;
};

}  // namespace daved
