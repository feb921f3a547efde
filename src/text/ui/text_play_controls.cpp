/*
 * Connects the text window's play controls, found by object name, to the quick play console and
 * the shared output services. The constructor looks up the buttons and wires three groups of
 * controls: the toggles into the shared output flags, the scroll track bars into the console's
 * text scroll parameters, and the colour panels into the quick play colour mode. It then registers
 * Play and a toggle setter under the text play owner, and the destructor replaces both with empty
 * callbacks. Play reads the buttons, lines, factors and direction at the moment of the click, and
 * the console's preview signal comes back to Image2 and Label40. `quickPlay_` is checked before
 * use because the console can be destroyed first.
 */
#include "text/ui/text_play_controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "output/output_settings_controls.h"
#include "quickplay/text_glyphs.h"
#include "quickplay/ui/quick_play_window.h"
#include "text/ui/text_window.h"

namespace daved {
namespace {
// Relaxed stores order only their own value; each flag and parameter is read as a standalone
// atomic.
constexpr auto kRelaxed = std::memory_order_relaxed;

// A scroll track bar, its value label and the parameter it writes.
struct ScrollBar {
  const char* bar;
  const char* label;
  // Pointer to the atomic member of TextScrollParameters; it is applied to the console's
  // parameters each time the bar moves.
  std::atomic<int32_t> TextScrollParameters::*parameter;
};
// The names must match the object names TForm6 gives its play side, because Find looks them up by
// name.
constexpr ScrollBar kScrollBars[] = {
    {"TrackBar3", "Label36", &TextScrollParameters::step},   // "passo di rotolamento"
    {"TrackBar4", "Label37", &TextScrollParameters::dwell},  // "tempo di permanenza"
    {"TrackBar5", "Label38", &TextScrollParameters::rows},   // "Rows or columns"
};
}  // namespace

template <typename T>
T* TextPlayControls::Find(const char* name) const {
  // findChild searches all of window_'s descendants and gives null when no child has that name and
  // type, so every use below checks the pointer.
  return window_.findChild<T*>(QString::fromLatin1(name));
}

// Parented to `window`, so it is deleted with the window.
TextPlayControls::TextPlayControls(TForm6& window, TForm4& quickPlay, WindowServices& services,
                                   QWidget* settingsWindow)
    : QObject(&window),
      window_(window),
      quickPlay_(&quickPlay),
      services_(services),
      settingsWindow_(settingsWindow) {
  setObjectName("TextPlayControls");
  ToolButton5 = Find<QToolButton>("ToolButton5");
  ToolButton9 = Find<QToolButton>("ToolButton9");
  ToolButton3 = Find<QToolButton>("ToolButton3");
  ToolButton10 = Find<QToolButton>("ToolButton10");
  CheckBox1 = Find<QCheckBox>("CheckBox1");
  Image2 = Find<QLabel>("Image2");
  Label40 = Find<QLabel>("Label40");
  // Play and Stop are connected here but not kept as members.
  if (auto* play = Find<QToolButton>("ToolButton1")) {
    connect(play, &QToolButton::clicked, this, &TextPlayControls::Play);
  }
  if (auto* stop = Find<QToolButton>("ToolButton8")) {
    connect(stop, &QToolButton::clicked, this, &TextPlayControls::Stop);
  }
  if (auto* settings = Find<QToolButton>("ToolButton2")) {
    // Disabled when there is no settings window. The lambda checks again because the QPointer
    // becomes null if that window is destroyed.
    settings->setEnabled(settingsWindow_ != nullptr);
    connect(settings, &QToolButton::clicked, this, [this] {
      if (!settingsWindow_) return;
      settingsWindow_->show();
      settingsWindow_->raise();
      settingsWindow_->activateWindow();
    });
  }
  ConnectToggles();
  ConnectScrollBars();
  ConnectColourPanels();
  // The width and height factors feed the player whenever they change.
  connect(&window_, &TForm6::textSettingsChanged, this, &TextPlayControls::TakeTextFactors);
  // Called once so the player starts with the current factors before any change arrives.
  TakeTextFactors();
  connect(&quickPlay, &TForm4::textPreviewDrawn, this, &TextPlayControls::ShowPicture);
  // eventFilter watches this window so the colour panels are refreshed each time it is shown.
  window_.installEventFilter(this);

  services_.playOwners.Register(kPlayOwnerText, [this] { Play(); });
  // setChecked emits toggled, so putting another window's toggles here also writes them into the
  // shared flags through ConnectToggles.
  services_.playOwners.RegisterToggles(kPlayOwnerText, [this](const PlayToggles& t) {
    for (auto [button, on] : {std::pair{ToolButton5, t.loop}, std::pair{ToolButton9, t.invert_x},
                              std::pair{ToolButton3, t.invert_y}, std::pair{ToolButton10, t.pause}}) {
      if (button) button->setChecked(on);
    }
  });
}

TextPlayControls::~TextPlayControls() {
  // Empty callbacks replace the lambdas that capture `this`, so the owner registry cannot call
  // into a deleted object.
  services_.playOwners.Register(kPlayOwnerText, {});
  services_.playOwners.RegisterToggles(kPlayOwnerText, {});
}

void TextPlayControls::ConnectToggles() {
  OutputFlags& flags = services_.output.flags;
  for (auto [button, flag] : {std::pair{ToolButton5, &flags.loop}, std::pair{ToolButton9, &flags.invert_x},
                              std::pair{ToolButton3, &flags.invert_y}, std::pair{ToolButton10, &flags.pause}}) {
    if (!button) continue;
    // Each button writes its shared flag as soon as it changes, so the flags follow the buttons
    // even before Play.
    connect(button, &QToolButton::toggled, this, [flag](bool on) { flag->store(on, kRelaxed); });
  }
}

void TextPlayControls::ConnectScrollBars() {
  for (const ScrollBar& info : kScrollBars) {
    auto* bar = Find<QSlider>(info.bar);
    auto* label = Find<QLabel>(info.label);
    if (!bar) continue;
    // `label` may be null; only the parameter store is guarded by the console's pointer.
    const auto take = [this, parameter = info.parameter, label](int value) {
      // The console may have gone first when the program closes.
      if (quickPlay_) (quickPlay_->engine().text_parameters().*parameter).store(value, kRelaxed);
      if (label) label->setNum(value);
    };
    connect(bar, &QSlider::valueChanged, this, take);
    // The bar's current value is pushed once, so the parameter and the label match the bar from
    // the start: TrackBar3 at 5 stores a step of 5 and shows "5".
    take(bar->value());
  }
}

void TextPlayControls::ConnectColourPanels() {
  for (const ColourPanel& info : kColourPanels) {
    auto* panel = Find<QPushButton>(info.name);
    if (!panel) continue;
    const int32_t mode = info.mode;
    connect(panel, &QPushButton::clicked, this, [this, mode] {
      // The mode is shared by the whole quick play family, not kept per window.
      services_.output.settings.quick_play_colour_mode.store(mode, kRelaxed);
      ShowColourMode();
    });
  }
  // Checks only the panels whose mode equals the shared mode, and unchecks all the others.
  ShowColourMode();
}

void TextPlayControls::ShowColourMode() {
  const int32_t mode = services_.output.settings.quick_play_colour_mode.load(kRelaxed);
  for (const ColourPanel& info : kColourPanels) {
    if (auto* panel = Find<QPushButton>(info.name)) panel->setChecked(info.mode == mode);
  }
}

// Only the two factors go into the live parameters; spacing, fine and colour are not used here.
void TextPlayControls::TakeTextFactors() {
  if (!quickPlay_) return;
  const TextSettings settings = window_.Settings();
  TextScrollParameters& parameters = quickPlay_->engine().text_parameters();
  parameters.width_factor.store(settings.width_factor, kRelaxed);
  parameters.height_factor.store(settings.height_factor, kRelaxed);
}

bool TextPlayControls::eventFilter(QObject* watched, QEvent* event) {
  // The colour mode is the whole quick play family's: the console may have changed it.
  if (watched == &window_ && event->type() == QEvent::Show) ShowColourMode();
  // The base result is returned, so the Show event still reaches the window.
  return QObject::eventFilter(watched, event);
}

void TextPlayControls::Play() {
  if (!quickPlay_) return;
  // A button that was not found counts as unchecked.
  const PlayToggles toggles{ToolButton5 && ToolButton5->isChecked(),
                            ToolButton9 && ToolButton9->isChecked(),
                            ToolButton3 && ToolButton3->isChecked(),
                            ToolButton10 && ToolButton10->isChecked()};
  ApplyPlayToggles(toggles, services_.output.flags);
  std::vector<std::string> lines;
  for (const QString& line : window_.Lines()) lines.push_back(line.toStdString());
  const TextSettings settings = window_.Settings();
  // Width sizing comes from the quick play setting quick_text_width_sizing, not from the window's
  // own "Dimensione Larghezza" check box.
  const bool sizing = services_.output.settings.quick_text_width_sizing.load(kRelaxed) != 0;
  // Vertical only when CheckBox1 exists and is checked; otherwise the text scrolls horizontally.
  const auto direction = CheckBox1 && CheckBox1->isChecked() ? TextScrollDirection::kVertical
                                                             : TextScrollDirection::kHorizontal;
  // The console stops the play before (and its music), waits for its player, then plays.
  quickPlay_->PlayText(direction, ScrollTextInput(window_.Glyphs(), std::move(lines),
                                                  settings.width_factor, settings.height_factor,
                                                  sizing));
}

void TextPlayControls::Stop() {
  // Goes through the services rather than the console, so Stop still works after the console is
  // gone.
  services_.output.players().Stop();
  services_.music.Stop();
}

void TextPlayControls::ShowPicture(const QImage& picture, qint64 points) {
  // Receives the picture and point count that the console draws for the text being played.
  if (Image2) Image2->setPixmap(QPixmap::fromImage(picture));
  if (Label40) Label40->setNum(int(points));
}

}  // namespace daved
