/*
 * Builds the output settings window and ties its controls to the settings and play flags shared
 * through WindowServices. BuildControls creates every widget, and ReadSettings, which needs those
 * widgets, loads the configuration into the settings and shows it. After that, each track bar, pad
 * drag, colour button and tool button writes straight back. The offset pad is a label whose event
 * filter turns mouse drags into offsets. On activation the speed and delay bars are re-read and
 * the pad is redrawn after a short timer; while the window is shown, a second timer pulls new
 * frames from the preview board.
 */
#include "output/ui/output_settings_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/palette.h"
#include "ui/named_controls.h"

namespace daved {
namespace {

// The pad is redrawn once, this long after each activation.
constexpr int kPadTimerMs = 90;
constexpr int kPreviewTimerMs = 40;  // 25 pictures a second
constexpr int kPreviewSize = 256;

QPixmap BlackPicture() {
  QPixmap picture(kPreviewSize, kPreviewSize);
  picture.fill(Qt::black);
  return picture;
}

}  // namespace

TForm13::TForm13(WindowServices& services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      settings_(services.output.settings),
      flags_(services.output.flags) {
  setObjectName("TForm13");
  setWindowTitle("Impostazioni di uscita");
  BuildControls();
  ReadSettings();
  // The designed 928 x 563, grown where this platform's fonts need more so no control is
  // squeezed; it stays well within a 1366 x 768 screen.
  setFixedSize(sizeHint().expandedTo(QSize(928, 563)));
  if (const QScreen* screen = this->screen()) {
    // Centred in the available area of the screen the window is on, if it has one.
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TForm13::BuildControls() {
  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName("ToolBar1");
  auto* play = NamedToolButton("ToolButton1", "Playing", false, toolBar);
  loop_ = NamedToolButton("ToolButton5", "Loop", true, toolBar);
  auto* stop = NamedToolButton("ToolButton8", "Stop", false, toolBar);
  invertX_ = NamedToolButton("ToolButton9", "Invert X", true, toolBar);
  invertY_ = NamedToolButton("ToolButton3", "Invert Y", true, toolBar);
  pause_ = NamedToolButton("ToolButton10", "Pause", true, toolBar);
  connect(play, &QToolButton::clicked, this, &TForm13::RepeatPlay);
  connect(loop_, &QToolButton::toggled, this, &TForm13::SetLoop);
  connect(stop, &QToolButton::clicked, this, &TForm13::StopPlay);
  connect(invertX_, &QToolButton::toggled, this, &TForm13::SetInvertX);
  connect(invertY_, &QToolButton::toggled, this, &TForm13::SetInvertY);
  connect(pause_, &QToolButton::toggled, this, &TForm13::SetPause);
  // The play window has no other way in.
  toolBar->addSeparator();
  auto* playWindow = NamedToolButton("ToolButton11", "Finestra Play", false, toolBar);
  connect(playWindow, &QToolButton::clicked, this, &TForm13::playWindowRequested);

  // Offset pad, its values and "Reset to 0".
  auto* offsets = new QGroupBox("Offset", this);
  pad_ = NamedLabel("Image1", QString(), offsets);
  pad_->setFixedSize(kPadSize, kPadSize);
  pad_->setCursor(Qt::CrossCursor);
  // Mouse presses, moves and releases on the pad are handled in eventFilter.
  pad_->installEventFilter(this);
  horizontalOffset_ = NamedLabel("Label3", QString(), offsets);
  verticalOffset_ = NamedLabel("Label4", QString(), offsets);
  auto* reset = new QPushButton("Reset to 0", offsets);
  reset->setObjectName("suiButton2");
  connect(reset, &QPushButton::clicked, this, &TForm13::ResetOffsets);
  auto* offsetValues = new QHBoxLayout;
  offsetValues->addWidget(new QLabel("X:", offsets));
  offsetValues->addWidget(horizontalOffset_);
  offsetValues->addWidget(new QLabel("Y:", offsets));
  offsetValues->addWidget(verticalOffset_);
  offsetValues->addStretch();
  offsetValues->addWidget(reset);
  auto* offsetLayout = new QVBoxLayout(offsets);
  offsetLayout->addWidget(pad_);
  offsetLayout->addLayout(offsetValues);

  // Track bars, one row each: title, bar, value.
  auto* tracksBox = new QGroupBox(this);
  auto* tracks = new QGridLayout(tracksBox);
  int row = 0;
  for (std::size_t i = 0; i < kOutputTrackBars.size(); ++i) {
    const TrackBarRule& rule = kOutputTrackBars[i];
    auto* bar = new QSlider(Qt::Horizontal, tracksBox);
    bar->setObjectName(rule.name);
    bar->setRange(rule.min, rule.max);
    bar->setPageStep(rule.page);
    bar->setValue(rule.initial);
    tracks_[i] = bar;
    trackLabels_[i] = NamedLabel(rule.label, QString(), tracksBox);
    trackLabels_[i]->setMinimumWidth(48);
    tracks->addWidget(new QLabel(QString::fromUtf8(rule.title), tracksBox), row, 0);
    tracks->addWidget(bar, row, 1);
    tracks->addWidget(trackLabels_[i], row, 2);
    ++row;
    // The speed bar gets an extra row with its end values under it, which moves the next bar one
    // row down.
    if (rule.track == OutputTrack::kScanSpeed) {
      auto* ends = new QHBoxLayout;
      ends->addWidget(new QLabel("4800", tracksBox));
      ends->addStretch();
      ends->addWidget(new QLabel("60000", tracksBox));
      tracks->addLayout(ends, row++, 1);
    }
    if (rule.track == OutputTrack::kVerticalSize) {
      lockSizes_ = new QCheckBox("Lock XY size", tracksBox);
      lockSizes_->setObjectName("suiCheckBox1");
      tracks->addWidget(lockSizes_, row++, 1);
    }
    // Connected after setValue(rule.initial), so building the bars writes nothing into the
    // settings.
    connect(bar, &QSlider::valueChanged, this, [this, i](int position) { MoveTrack(i, position); });
  }
  // lockSizes_ is created in the loop, on the vertical size row.
  connect(lockSizes_, &QCheckBox::toggled, this, &TForm13::LockSizes);

  // The colour panels.
  auto* colours = new QGroupBox("Colori", this);
  auto* colourGrid = new QGridLayout(colours);
  for (std::size_t i = 0; i < kColourPanels.size(); ++i) {
    const ColourPanel& panel = kColourPanels[i];
    auto* button = new QPushButton(panel.caption, colours);
    button->setObjectName(panel.name);
    // Only modes 0 to 255 are palette colours; any other mode keeps a plain button.
    if (panel.mode >= 0 && panel.mode <= 255) {
      // A fixed colour shows its own colour, with a caption that stays readable on it.
      const Rgb c = PaletteColour(static_cast<uint8_t>(panel.mode));
      // A colour counts as dark when its channels sum to less than 384: rgb(200, 100, 50) sums to
      // 350 and gets a white caption.
      const bool dark = c.r + c.g + c.b < 3 * 128;
      button->setStyleSheet(QString("background-color: rgb(%1, %2, %3); color: %4")
                                .arg(c.r)
                                .arg(c.g)
                                .arg(c.b)
                                .arg(dark ? "white" : "black"));
    }
    // Four buttons to a row: panel 5 sits in row 1, column 1.
    colourGrid->addWidget(button, int(i / 4), int(i % 4));
    const int32_t mode = panel.mode;
    connect(button, &QPushButton::clicked, this, [this, mode] { SetColourMode(mode); });
  }

  // The media player.
  auto* player = new QGroupBox("Path Media player", this);
  mediaPlayerPath_ = new QLineEdit(player);
  mediaPlayerPath_->setObjectName("suiEdit4");
  auto* find = new QPushButton("Trova", player);
  find->setObjectName("suiButton12");
  auto* playerLayout = new QHBoxLayout(player);
  playerLayout->addWidget(mediaPlayerPath_);
  playerLayout->addWidget(find);
  // Fires on each keystroke and also on the setText calls in ReadSettings and ChooseMediaPlayer,
  // so the settings always hold the shown path.
  connect(mediaPlayerPath_, &QLineEdit::textChanged, this, &TForm13::SetMediaPlayerPath);
  connect(find, &QPushButton::clicked, this, &TForm13::ChooseMediaPlayer);

  // The preview of what is playing.
  auto* previewBox = new QGroupBox(this);
  preview_ = NamedLabel("Image2", QString(), previewBox);
  preview_->setFixedSize(kPreviewSize, kPreviewSize);
  preview_->setPixmap(BlackPicture());
  previewPoints_ = NamedLabel("Label46", "0", previewBox);
  previewFile_ = NamedLabel("Label50", QString(), previewBox);
  auto* previewLayout = new QGridLayout(previewBox);
  previewLayout->addWidget(preview_, 0, 0, 1, 2);
  previewLayout->addWidget(new QLabel(QString::fromUtf8("N° Punti"), previewBox), 1, 0);
  previewLayout->addWidget(previewPoints_, 1, 1);
  previewLayout->addWidget(new QLabel("Nome file", previewBox), 2, 0);
  previewLayout->addWidget(previewFile_, 2, 1);

  // Three columns: where the picture sits, how it is drawn, what is playing.
  auto* left = new QVBoxLayout;
  left->addWidget(offsets);
  left->addWidget(player);
  left->addStretch();
  auto* middle = new QVBoxLayout;
  middle->addWidget(tracksBox);
  middle->addWidget(colours);
  middle->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(previewBox);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(middle, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolBar);
  layout->addLayout(columns);

  padTimer_ = new QTimer(this);
  padTimer_->setObjectName("Timer1");
  padTimer_->setInterval(kPadTimerMs);
  padTimer_->setTimerType(Qt::PreciseTimer);
  connect(padTimer_, &QTimer::timeout, this, &TForm13::DrawPadAfterActivation);
  previewTimer_ = new QTimer(this);
  previewTimer_->setObjectName("PreviewTimer");
  previewTimer_->setInterval(kPreviewTimerMs);
  previewTimer_->setTimerType(Qt::PreciseTimer);
  connect(previewTimer_, &QTimer::timeout, this, &TForm13::ShowLatestPreview);
}

void TForm13::ReadSettings() {
  // The launcher reports a missing or bad line once, after the splash; here such a setting
  // simply keeps its control's initial value.
  ReadOutputSettings(services_.config, settings_);
  // The controls show the settings; a value a track bar cannot show becomes its nearest end.
  for (std::size_t i = 0; i < kOutputTrackBars.size(); ++i) ShowTrack(i);
  mediaPlayerPath_->setText(QString::fromStdString(settings_.media_player_path()));
  // The pad marker is derived from the stored offsets.
  padPoint_ = PadPointOfOffsets(settings_.horizontal_offset, settings_.vertical_offset);
  ShowOffsets();
  pad_->setPixmap(QPixmap::fromImage(DrawOffsetPad(padPoint_)));
}

void TForm13::ShowTrack(std::size_t index) {
  {
    // Blocked so that setting the position does not run MoveTrack through valueChanged; MoveTrack
    // runs once below, whether or not the value changed.
    const QSignalBlocker quiet(tracks_[index]);
    tracks_[index]->setValue(TrackPosition(kOutputTrackBars[index].track, settings_));
  }
  // Uses the bar's value, not the computed position: the slider has already clamped it, and
  // ApplyTrackPosition writes that clamped value back.
  MoveTrack(index, tracks_[index]->value());
}

void TForm13::MoveTrack(std::size_t index, int position) {
  const OutputTrack track = kOutputTrackBars[index].track;
  ApplyTrackPosition(track, position, settings_);
  trackLabels_[index]->setNum(TrackLabelValue(track, position));
  // Without the lock, each bar moves on its own.
  if (!lockSizes_->isChecked()) return;
  if (const std::optional<OutputTrack> partner = LockedSizePartner(track)) {
    // Moving the partner bar runs MoveTrack for it through valueChanged; if its partner is this
    // bar, setting the same position again emits nothing and the chain stops.
    tracks_[TrackIndex(*partner)]->setValue(position);
  }
}

void TForm13::LockSizes(bool locked) {
  // Unlocking leaves both bars where they are; locking reruns the horizontal bar so its partner
  // takes the same position.
  if (!locked) return;
  const std::size_t horizontal = TrackIndex(OutputTrack::kHorizontalSize);
  MoveTrack(horizontal, tracks_[horizontal]->value());
}

bool TForm13::event(QEvent* event) {
  // Activation is caught here, before the normal handling, which still runs.
  if (event->type() == QEvent::WindowActivate) Activated();
  return QWidget::event(event);
}

void TForm13::Activated() {
  // Other windows change the speed and the delay while this one is hidden.
  dragging_ = false;
  // Fires once: DrawPadAfterActivation stops the timer on its first tick.
  padTimer_->start();
  ShowTrack(TrackIndex(OutputTrack::kScanSpeed));
  ShowTrack(TrackIndex(OutputTrack::kOutputDelay));
}

void TForm13::DrawPadAfterActivation() {
  padTimer_->stop();
  pad_->setPixmap(QPixmap::fromImage(DrawOffsetPad(padPoint_)));
}

bool TForm13::eventFilter(QObject* watched, QEvent* event) {
  if (watched != pad_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      dragging_ = true;
      // A press moves the marker to the pressed point at once, as a move would.
      [[fallthrough]];
    case QEvent::MouseMove:
      if (dragging_) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        MovePad(PadPointAt(at.x(), at.y()));
      }
      // Pad mouse events are consumed here; the label itself never sees them.
      return true;
    case QEvent::MouseButtonRelease:
      dragging_ = false;
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void TForm13::MovePad(PadPoint point) {
  padPoint_ = point;
  // The settings take their offsets from the point, and the labels and the picture then show them.
  SetOffsetsFromPad(point, settings_);
  ShowOffsets();
  pad_->setPixmap(QPixmap::fromImage(DrawOffsetPad(padPoint_)));
}

void TForm13::ShowOffsets() {
  horizontalOffset_->setNum(int(settings_.horizontal_offset));
  verticalOffset_->setNum(int(settings_.vertical_offset));
}

// Goes through MovePad, so the settings, labels and pad picture all return to zero offsets
// together.
void TForm13::ResetOffsets() { MovePad(PadPointOfOffsets(0, 0)); }

void TForm13::SetMediaPlayerPath(const QString& path) {
  settings_.set_media_player_path(path.toStdString());
}

void TForm13::ChooseMediaPlayer() {
  // Programs here carry no ".exe": the dialog lists every file.
  const std::optional<QString> chosen =
      services_.dialogs.OpenFile(this, QString(), "Execute File(*)");
  // A chosen path is kept only when the file exists; otherwise the field is left as it is.
  if (chosen && *chosen != "0" && QFileInfo::exists(*chosen)) mediaPlayerPath_->setText(*chosen);
}

PlayToggles TForm13::Toggles() const {
  // Order: loop, invert X, invert Y, pause, taken from the tool buttons' checked states.
  return {loop_->isChecked(), invertX_->isChecked(), invertY_->isChecked(), pause_->isChecked()};
}

// Plays again for the play owner stored in the settings, with the current toggles.
void TForm13::RepeatPlay() { services_.playOwners.Repeat(settings_.play_owner, Toggles(), flags_); }

void TForm13::SetLoop(bool on) {
  services_.playOwners.SetLoop(on, flags_);
}

void TForm13::StopPlay() {
  services_.playOwners.Stop(services_.output.players());
}
// The invert and pause buttons only write the shared flags; nothing else is told.
void TForm13::SetInvertX(bool on) { flags_.invert_x = on; }
void TForm13::SetInvertY(bool on) { flags_.invert_y = on; }
void TForm13::SetPause(bool on) { flags_.pause = on; }
// The panel's mode goes to the settings as it is, whether it is a palette index or not.
void TForm13::SetColourMode(int32_t mode) { settings_.SetAllColourModes(mode); }

void TForm13::showEvent(QShowEvent* event) {
  // The preview runs only while the window is shown; hideEvent stops it.
  previewTimer_->start();
  QWidget::showEvent(event);
}

void TForm13::hideEvent(QHideEvent* event) {
  previewTimer_->stop();
  QWidget::hideEvent(event);
}

void TForm13::ShowLatestPreview() {
  const std::shared_ptr<const PreviewFrame> frame =
      previewReader_.TakeNew(services_.output.preview);
  // With no post since the last tick, the shown picture stays.
  if (!frame) return;
  // The colour scale is taken from the settings as they are at each frame, so a colour change
  // shows on the next frame.
  preview_->setPixmap(QPixmap::fromImage(RenderPreview(*frame, TakeColourScale(settings_))));
  if (!frame->labels) return;
  previewPoints_->setNum(int(frame->point_count));
  previewFile_->setText(QString::fromStdString(frame->file_name));
}

}  // namespace daved
