#pragma once
// The play side of the text window: "Riproduzione" plays its text as scrolling text on the quick
// play console's timers; the play bar's toggles, Stop and Settaggio, the scroll track bars, the
// colour panels of the quick play family and the play preview (Image2, Label40). Attached to the
// window's controls by their names, so the window itself knows nothing of the player.

#include <QObject>
#include <QPointer>

#include "ui/window_services.h"

class QLabel;
class QSlider;
class QToolButton;
class QPushButton;
class QCheckBox;

namespace daved {

class TForm4;
class TForm6;

class TextPlayControls : public QObject {
  Q_OBJECT

 public:
  // Wires `window` to the text play of `quickPlay` and registers play owner 4 (the output
  // settings and play windows repeat this play, with their toggles put into this window's
  // buttons). `settingsWindow` is what "Settaggio" shows. A child of `window`.
  TextPlayControls(TForm6& window, TForm4& quickPlay, WindowServices& services,
                   QWidget* settingsWindow);
  ~TextPlayControls() override;

 public slots:
  // "Riproduzione": ends the music and the play before, takes the toggles into the shared
  // flags, builds the text from the window's lines, font and factors, and plays it.
  void Play();
  // "Stop": the player and the music end.
  void Stop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <typename T>
  T* Find(const char* name) const;
  void ConnectToggles();
  void ConnectScrollBars();
  void ConnectColourPanels();
  void TakeTextFactors();
  void ShowColourMode();
  void ShowPicture(const QImage& picture, qint64 points);

  TForm6& window_;
  QPointer<TForm4> quickPlay_;
  WindowServices& services_;
  QPointer<QWidget> settingsWindow_;
  QToolButton* ToolButton5 = nullptr;   // "Ripetizione"
  QToolButton* ToolButton9 = nullptr;   // "Invert X"
  QToolButton* ToolButton3 = nullptr;   // "Invert Y"
  QToolButton* ToolButton10 = nullptr;  // "Pause"
  QCheckBox* CheckBox1 = nullptr;       // "Scorrimento verticale"
  QLabel* Image2 = nullptr;
  QLabel* Label40 = nullptr;
};

}  // namespace daved
