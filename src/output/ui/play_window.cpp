/*
 * Builds the play window: a tool bar of seven buttons, a 256-pixel picture, a point count and a
 * file name on a grid. Play, stop and loop go through the shared play owners. The two inversions
 * and pause write the shared output flags directly. The settings button only forwards its click as
 * outputSettingsRequested. A preview timer runs only while the window is shown, and every 40 ms it
 * draws the newest frame the player has posted.
 */
#include "output/ui/play_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/named_controls.h"

namespace daved {
namespace {

constexpr int kPreviewTimerMs = 40;
constexpr int kPictureSize = 256;

// Parents the button to the bar and adds it there, so the bar lays it out and owns it; the icon
// comes from the bar's style.
QToolButton* NamedToolButton(const char* name, const char* hint, QStyle::StandardPixmap icon,
                             bool checkable, QToolBar* bar) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setToolTip(QString::fromUtf8(hint));
  button->setIcon(bar->style()->standardIcon(icon));
  button->setCheckable(checkable);
  bar->addWidget(button);
  return button;
}

}  // namespace

TForm21::TForm21(WindowServices& services, QWidget* parent)
    : QWidget(parent), services_(services), flags_(services.output.flags) {
  setObjectName("TForm21");
  setWindowTitle("Play");

  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  auto* play = NamedToolButton("ToolButton1", "播放", QStyle::SP_MediaPlay, false, bar);
  loop_ = NamedToolButton("ToolButton2", "循环", QStyle::SP_BrowserReload, true, bar);
  auto* stop = NamedToolButton("ToolButton3", "停止", QStyle::SP_MediaStop, false, bar);
  invertX_ = NamedToolButton("ToolButton4", "水平反向", QStyle::SP_ArrowRight, true, bar);
  invertY_ = NamedToolButton("ToolButton5", "垂直反向", QStyle::SP_ArrowDown, true, bar);
  pause_ = NamedToolButton("ToolButton6", "暂停", QStyle::SP_MediaPause, true, bar);
  auto* settings =
      NamedToolButton("ToolButton7", "播放设定", QStyle::SP_FileDialogDetailedView, false, bar);
  connect(play, &QToolButton::clicked, this, &TForm21::RepeatPlay);
  // Checkable buttons are wired through toggled, so the setting follows the check state whether it
  // changes by a click or by setChecked.
  connect(loop_, &QToolButton::toggled, this, &TForm21::SetLoop);
  connect(stop, &QToolButton::clicked, this, &TForm21::StopPlay);
  connect(invertX_, &QToolButton::toggled, this, &TForm21::SetInvertX);
  connect(invertY_, &QToolButton::toggled, this, &TForm21::SetInvertY);
  connect(pause_, &QToolButton::toggled, this, &TForm21::SetPause);
  // A signal forwarded as a signal: this window opens nothing itself.
  connect(settings, &QToolButton::clicked, this, &TForm21::outputSettingsRequested);

  picture_ = NamedPicture("Image1", kPictureSize, this);
  pointCount_ = new QLabel("0", this);
  pointCount_->setObjectName("Label1");
  fileName_ = new QLabel(this);
  fileName_->setObjectName("Label3");

  auto* layout = new QGridLayout(this);
  layout->addWidget(bar, 0, 0, 1, 2);
  layout->addWidget(picture_, 1, 0, 1, 2);
  layout->addWidget(new QLabel("Conteggio punti", this), 2, 0);
  layout->addWidget(pointCount_, 2, 1);
  layout->addWidget(fileName_, 3, 0, 1, 2);

  previewTimer_ = new QTimer(this);
  previewTimer_->setObjectName("PreviewTimer");
  previewTimer_->setInterval(kPreviewTimerMs);
  previewTimer_->setTimerType(Qt::PreciseTimer);
  connect(previewTimer_, &QTimer::timeout, this, &TForm21::ShowLatestPreview);
}

// The four check states in the order loop, horizontal inversion, vertical inversion, pause.
PlayToggles TForm21::Toggles() const {
  return {loop_->isChecked(), invertX_->isChecked(), invertY_->isChecked(), pause_->isChecked()};
}

void TForm21::RepeatPlay() {
  // The window that played last, as for the output settings window, quick play II included.
  services_.playOwners.Repeat(services_.output.settings.play_owner, Toggles(), flags_);
}

// Unlike the inversions and pause, loop goes through the play owners, which receive the flags as
// well.
void TForm21::SetLoop(bool on) {
  services_.playOwners.SetLoop(on, flags_);
}

void TForm21::StopPlay() {
  services_.playOwners.Stop(services_.output.players());
}
void TForm21::SetInvertX(bool on) { flags_.invert_x = on; }
void TForm21::SetInvertY(bool on) { flags_.invert_y = on; }
void TForm21::SetPause(bool on) { flags_.pause = on; }

// The timer runs only while the window is visible; hideEvent stops it, so a hidden window polls
// nothing.
void TForm21::showEvent(QShowEvent* event) {
  previewTimer_->start();
  QWidget::showEvent(event);
}

void TForm21::hideEvent(QHideEvent* event) {
  previewTimer_->stop();
  QWidget::hideEvent(event);
}

void TForm21::ShowLatestPreview() {
  const std::shared_ptr<const PreviewFrame> frame =
      previewReader_.TakeNew(services_.output.preview);
  // No new frame since the last poll: the picture shown stays.
  if (!frame) return;
  picture_->setPixmap(
      QPixmap::fromImage(RenderPreview(*frame, TakeColourScale(services_.output.settings))));
  // A frame without labels changes only the picture; the count and file name keep their last
  // values.
  if (!frame->labels) return;
  pointCount_->setNum(int(frame->point_count));
  fileName_->setText(QString::fromStdString(frame->file_name));
}

}  // namespace daved
