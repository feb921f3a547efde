/*
 * Drives playback for the show editor window. The form's buttons and menu items start, stop and
 * toggle output flags. Play loads the selected show file into the player, and StartShow begins its
 * music, clock and tracks. Three timers then split the work: Timer1 hands clock ticks to the
 * player, Timer2 refreshes the track previews and notices when no track runs, and Timer4 watches
 * for stop requests and loop restarts. The flags mine_ and started_, together with Replaced, let
 * the timers tell this window's show from another window's play on the same output.
 */
#include "shows/ui/show_play_controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "shows/show_music.h"
#include "shows/ui/show_editor_window.h"

namespace daved {
namespace {
// Every atomic here is loaded and stored relaxed: each value stands alone and orders no other
// data.
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

template <typename T>
T* ShowPlayControls::Find(const char* name) const {
  // Searches the form's children recursively by designer name and returns null when none matches;
  // each caller checks for null.
  return form_.findChild<T*>(QString::fromLatin1(name));
}

ShowPlayControls::ShowPlayControls(TForm8& form, WindowServices& services,
                                   std::function<std::vector<std::string>()> foundControllers)
    : QObject(&form),
      form_(form),
      services_(services),
      foundControllers_(std::move(foundControllers)),
      player_(services.output.settings, services.output.flags, services.output.bus()) {
  setObjectName("ShowPlayControls");
  // Each timer is owned by this object and dies with it; only Timer1, the clock tick, asks for
  // Qt::PreciseTimer.
  const auto timer = [this](const char* name, bool precise) {
    auto* t = new QTimer(this);
    t->setObjectName(name);
    if (precise) t->setTimerType(Qt::PreciseTimer);
    return t;
  };
  Timer1 = timer("Timer1", true);
  Timer2 = timer("Timer2", false);
  Timer4 = timer("Timer4", false);
  connect(Timer1, &QTimer::timeout, this, &ShowPlayControls::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &ShowPlayControls::Timer2Timer);
  connect(Timer4, &QTimer::timeout, this, &ShowPlayControls::Timer4Timer);

  Label18 = Find<QLabel>("Label18");
  pictures_ = {Find<QLabel>("Image1"), Find<QLabel>("Image2"), Find<QLabel>("Image4")};

  if (auto* play = Find<QAbstractButton>("ToolButton1")) {
    connect(play, &QAbstractButton::clicked, this, &ShowPlayControls::Play);
  }
  if (auto* play = Find<QAction>("Play1")) connect(play, &QAction::triggered, this, &ShowPlayControls::Play);
  connect(&form_, &TForm8::playRequested, this, &ShowPlayControls::Play);
  if (auto* stop = Find<QAbstractButton>("ToolButton8")) {
    connect(stop, &QAbstractButton::clicked, this, &ShowPlayControls::Stop);
  }
  if (auto* stop = Find<QAction>("Stop1")) connect(stop, &QAction::triggered, this, &ShowPlayControls::Stop);
  // Each pair keeps a tool button and a menu item checked together, and both write the same output
  // flag.
  PairToggle("ToolButton5", "loop1", &OutputFlags::loop);
  PairToggle("ToolButton10", "Pausa1", &OutputFlags::pause);
  PairToggle("ToolButton9", "Invertiorizzontalet1", &OutputFlags::invert_x);
  PairToggle("ToolButton3", "Invertiverticale1", &OutputFlags::invert_y);
  connect(&form_, &TForm8::windowHidden, this, &ShowPlayControls::WindowHidden);

  // The hold count and the controllers are read while the show plays.
  if (auto* hold = Find<QLineEdit>("suiEdit2")) {
    connect(hold, &QLineEdit::textChanged, this,
            [this] { player_.hold.store(form_.holdCount(), kRelaxed); });
  }
  // Seeds the hold count once, since textChanged fires only on later edits.
  player_.hold.store(form_.holdCount(), kRelaxed);
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3"}) {
    if (auto* combo = Find<QComboBox>(name)) {
      // A change to any track's controller choice reassigns the devices of all tracks.
      connect(combo, &QComboBox::currentIndexChanged, this, &ShowPlayControls::RenewTrackDevices);
    }
  }
  RenewTrackDevices();

  // The play-owner registry can start this show and push toggle states into it; setChecked emits
  // toggled, so PairToggle's handler writes the flags and syncs the menu items.
  services_.playOwners.Register(kPlayOwnerShow, [this] { Play(); });
  services_.playOwners.RegisterToggles(kPlayOwnerShow, [this](const PlayToggles& toggles) {
    const std::pair<const char*, bool> states[] = {{"ToolButton5", toggles.loop},
                                                   {"ToolButton10", toggles.pause},
                                                   {"ToolButton9", toggles.invert_x},
                                                   {"ToolButton3", toggles.invert_y}};
    for (auto [name, on] : states) {
      if (auto* button = Find<QAbstractButton>(name)) button->setChecked(on);
    }
  });
  if (!services_.music.CanPlay()) ShowStatus(kMusicPlayerMissing);
}

ShowPlayControls::~ShowPlayControls() {
  // Both callbacks are cleared first, so the registry stops calling into this object while it is
  // torn down.
  services_.playOwners.Register(kPlayOwnerShow, {});
  services_.playOwners.RegisterToggles(kPlayOwnerShow, {});
  // The tracks use this object's player: they end before it goes.
  if (player_.AnyTrackRunning()) services_.output.players().StopAndWait();
  // Music stops only if this window's show owned it and no other play has taken the output, so
  // another window's music keeps playing.
  if (mine_ && !Replaced()) services_.music.Stop();
}

void ShowPlayControls::PairToggle(const char* button_name, const char* item_name,
                                  std::atomic<bool> OutputFlags::*flag) {
  auto* button = Find<QAbstractButton>(button_name);
  auto* item = Find<QAction>(item_name);
  // Stores the flag, then mirrors the state into whichever partner differs; the QSignalBlocker
  // stops that setChecked from emitting toggled and re-entering this handler.
  const auto set = [this, button, item, flag](bool on) {
    (services_.output.flags.*flag).store(on, kRelaxed);
    if (button != nullptr && button->isChecked() != on) {
      const QSignalBlocker quiet(button);
      button->setChecked(on);
    }
    if (item != nullptr && item->isChecked() != on) {
      const QSignalBlocker quiet(item);
      item->setChecked(on);
    }
  };
  if (button != nullptr) connect(button, &QAbstractButton::toggled, this, set);
  if (item != nullptr) connect(item, &QAction::toggled, this, set);
}

void ShowPlayControls::RenewTrackDevices() {
  // An empty callback is treated as an empty found list.
  const std::vector<std::string> found = foundControllers_ ? foundControllers_()
                                                           : std::vector<std::string>{};
  const std::array<int, kTracksPerShow> devices = form_.trackDevices();
  for (int t = 0; t < kTracksPerShow; ++t) player_.SetTrackDevice(t, devices[t], found);
}

void ShowPlayControls::ShowStatus(const QString& text) {
  if (Label18 != nullptr) Label18->setText(text);
}

void ShowPlayControls::ShowOutputSettings() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "TForm13") {
      window->show();
      window->raise();
      return;
    }
  }
}

void ShowPlayControls::Play() {
  // The output is claimed before anything can fail, so Replaced and other windows see this show as
  // play owner from here on.
  services_.output.settings.play_owner.store(kPlayOwnerShow, kRelaxed);
  ShowOutputSettings();
  const std::filesystem::path file = form_.selectedShowFile();
  if (file.empty()) return;
  started_ = false;
  services_.music.Stop();
  // The tracks of an earlier start end before the show is read again.
  services_.output.players().StopAndWait();
  std::error_code error;
  // A path that is not a regular file returns after the old show has already stopped; the
  // error_code overload keeps the check from throwing.
  if (!std::filesystem::is_regular_file(file, error)) return;
  ShowStatus(kShowLoading);
  LoadedShow show;
  const Status loaded = LoadShowToPlay(file, services_.programFolder, show);
  if (show.file_name.empty()) {  // not even the show could be read
    ShowStatus(QString::fromStdString(loaded.error));
    return;
  }
  player_.SetShow(std::move(show));
  RenewTrackDevices();
  StartShow();
  // A content file that could not be read plays as a pause line; the status line says which.
  if (!loaded.ok()) ShowStatus(QString::fromStdString(loaded.error));
  // Timer4 runs once a second for the whole play, checking for replacement, stop requests and loop
  // restarts.
  Timer4->start(kRepeatMs);
}

void ShowPlayControls::StartShow() {
  ShowStatus(kShowLoading);
  services_.music.Stop();
  bool music_started = false;
  QString music_problem;
  // If the show has no music, or its music fails, the clock gets music_started false; a failure
  // only changes the status line, and the tracks still start.
  if (const std::string& music = player_.show().music; !music.empty()) {
    const auto chosen = ChooseShowMusic(music, services_.programFolder);
    const Status played = chosen ? services_.music.Play(*chosen) : Status::Failed(kMusicFileMissing);
    music_started = played.ok();
    if (!played.ok()) {
      music_problem = QString::fromStdString(played.error + ": " + music);
    }
  }
  clock_ = std::make_unique<MusicShowClock>(services_.music, music_started);
  // ticker_ is rebuilt on the new clock at every start.
  ticker_.emplace(*clock_);
  mine_ = true;
  started_ = true;
  player_.Start(services_.output.players());
  Timer1->start(kTickMs);
  Timer2->start(kPreviewMs);
  ShowStatus(music_problem.isEmpty() ? QString::fromUtf8(kShowStarted) : music_problem);
}

void ShowPlayControls::Stop() {
  services_.output.players().Stop();
  services_.music.Stop();
}

void ShowPlayControls::WindowHidden() {
  // Hiding the window stops a show still playing here, or one of this window's shows that Timer4
  // still watches and that no other play has replaced.
  if (playing() || (mine_ && Timer4->isActive() && !Replaced())) Stop();
}

bool ShowPlayControls::Replaced() const {
  // Decided in order: a different owner means replaced; a running track of this show means not
  // replaced; another loop running means replaced; otherwise the stop request tells.
  if (services_.output.settings.play_owner.load(kRelaxed) != kPlayOwnerShow) return true;
  if (player_.AnyTrackRunning()) return false;
  // Another window's loop runs (the drawing editor takes no play owner).
  if (services_.output.flags.player_running.load(kRelaxed)) return true;
  // Stopped, and a new play has cleared the stop request since.
  return !player_.EndedByItself() && !services_.output.flags.stop_request.load(kRelaxed);
}

void ShowPlayControls::Timer1Timer() {
  // Timer1 stops itself once the show stops playing; StartShow starts it again.
  if (!playing() || !ticker_) {
    Timer1->stop();
    return;
  }
  player_.AddTicks(ticker_->TakeNew());
}

void ShowPlayControls::Timer2Timer() {
  std::array<Drawing, kTracksPerShow> passes;
  // Previews are drawn only when the player has a new pass; the end check below runs on every tick
  // regardless.
  if (player_.TakePreview(passes, &services_.output.preview)) {
    const ColourScale scale = TakeColourScale(services_.output.settings);
    for (int t = 0; t < kTracksPerShow; ++t) {
      if (pictures_[t] != nullptr) {
        pictures_[t]->setPixmap(QPixmap::fromImage(RenderTrackPicture(passes[t], scale)));
      }
    }
  }
  if (player_.AnyTrackRunning()) return;
  EndShow(Replaced());
}

void ShowPlayControls::EndShow(bool replaced) {
  Timer1->stop();
  Timer2->stop();
  // A replaced show only drops its timers and flags; the status line, the music and the pictures
  // belong to the new play.
  if (replaced) {
    Timer4->stop();
    mine_ = false;
    started_ = false;
    return;
  }
  ShowStatus(kShowEnded);
  services_.music.Stop();
  for (QLabel* picture : pictures_) {
    if (picture != nullptr) picture->setPixmap(QPixmap());
  }
  // With the loop flag Timer4 starts the show again; otherwise the show is over.
  if (!services_.output.flags.loop.load(kRelaxed)) {
    services_.output.players().Stop();
    started_ = false;
  }
}

void ShowPlayControls::Timer4Timer() {
  // Checked in order: replacement, then a stop request, then a loop restart.
  if (Replaced()) {
    EndShow(true);
    return;
  }
  if (services_.output.flags.stop_request.load(kRelaxed)) {
    Timer4->stop();
    started_ = false;
    // Music stops here only once no track runs; a show still finishing is left for Timer2 to end.
    if (!player_.AnyTrackRunning()) services_.music.Stop();
    return;
  }
  if (services_.output.flags.loop.load(kRelaxed) && started_ && !player_.AnyTrackRunning()) {
    // The loaded show again, without reading it, with its music from the beginning.
    started_ = false;
    StartShow();
  }
}

}  // namespace daved
