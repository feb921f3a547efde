#include "segments/ui/segment_play_controls.h"

#include "output/player_threads.h"
#include "segments/play_rows.h"
#include "segments/segment_player.h"

namespace daved {
namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
// Timer1 ticks every 5 ms after its first tick; Timer2 looks for a new frame every 1 ms after
// its first look.
constexpr int kTickMs = 5;
constexpr int kPreviewMs = 1;

}  // namespace

SegmentPlayControls::SegmentPlayControls(WindowServices& services, SegmentPlaySource source,
                                         QObject* parent)
    : QObject(parent), services_(services), source_(std::move(source)) {
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &SegmentPlayControls::Timer1Timer);
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setTimerType(Qt::PreciseTimer);
  Timer2->setSingleShot(true);  // started again by each tick while the play runs
  connect(Timer2, &QTimer::timeout, this, &SegmentPlayControls::Timer2Timer);
  services_.playOwners.Register(kPlayOwnerSegmentPlay, [this] { PlaySegment(); });
  services_.playOwners.Register(kPlayOwnerSegmentDrawing, [this] { PlayDrawing(); });
}

SegmentPlayControls::~SegmentPlayControls() {
  if (playing()) services_.output.players().StopAndWait();
  services_.playOwners.Register(kPlayOwnerSegmentPlay, {});
  services_.playOwners.Register(kPlayOwnerSegmentDrawing, {});
}

void SegmentPlayControls::EffectsChanged() {
  effects_.publish(MakeEffectListSnapshot(source_.segment().effects, source_.selectedEffect()));
}

void SegmentPlayControls::CheckMusicPlayer() {
  if (!services_.music.CanPlay()) ShowStatus(kMusicPlayerMissing);
}

void SegmentPlayControls::PrepareStart(PlayOwner owner) {
  source_.showOutputSettings();
  services_.output.settings.play_owner.store(owner, kRelaxed);
  // The player itself ends when the new one starts, or here when nothing more starts.
  services_.output.players().Stop();
  services_.music.Stop();
}

std::function<void()> SegmentPlayControls::NewRunningFlag() {
  running_ = std::make_shared<std::atomic<bool>>(true);
  // Runs on the worker as its loop ends; release, so the timers that see the end also see
  // everything the loop did.
  return [running = running_] { running->store(false, std::memory_order_release); };
}

void SegmentPlayControls::StartTimers(PlayKind kind, int tickFirstMs, int previewFirstMs) {
  kind_ = kind;
  services_.output.flags.frame_tick.store(false, kRelaxed);
  Timer1->start(tickFirstMs);
  Timer2->start(previewFirstMs);
}

void SegmentPlayControls::PlaySegment() {
  PrepareStart(kPlayOwnerSegmentPlay);
  const SegmentContent segment = source_.segment();
  std::vector<TSectionRecord> rows = BuildPlayRows(segment);
  effects_.publish(MakeEffectListSnapshot(segment.effects, source_.selectedEffect()));
  ShowStatus(kSegmentStarting);
  // Without a player the segment plays on silently, and the status line says why.
  if (const std::filesystem::path music = source_.musicFile(); !music.empty()) {
    if (const Status played = services_.music.Play(music); !played.ok()) {
      source_.showStatus(QString::fromStdString(played.error));
    }
  }
  SegmentLoopOptions options;
  options.preview = &services_.output.preview;
  options.name = source_.segmentName();
  auto loop = std::make_unique<SegmentLoop>(services_.output.context(), std::move(rows), effects_,
                                            state_, std::move(options));
  std::function<void()> ended = NewRunningFlag();
  StartTimers(PlayKind::kSegment, 100, 50);
  services_.output.players().Play(kSegmentPlayer, std::move(loop), std::move(ended));
}

void SegmentPlayControls::PlayDrawing() {
  PrepareStart(kPlayOwnerSegmentDrawing);
  Drawing drawing = source_.currentDrawing();
  if (drawing.empty()) return;
  effects_.publish(MakeEffectListSnapshot(source_.segment().effects, source_.selectedEffect()));
  ShowStatus(kDrawingStarting);
  SegmentLoopOptions options;
  options.preview = &services_.output.preview;
  options.name = source_.segmentName();
  auto loop = std::make_unique<SegmentDrawingLoop>(services_.output.context(), std::move(drawing),
                                                   effects_, state_, std::move(options));
  std::function<void()> ended = NewRunningFlag();
  StartTimers(PlayKind::kDrawing, 300, 300);
  services_.output.players().Play(kSegmentEditorDrawing, std::move(loop), std::move(ended));
}

void SegmentPlayControls::Stop() {
  services_.output.players().Stop();
  services_.music.Stop();
}

void SegmentPlayControls::SetLoop(bool on) { services_.output.flags.loop.store(on, kRelaxed); }
void SegmentPlayControls::SetPause(bool on) { services_.output.flags.pause.store(on, kRelaxed); }
void SegmentPlayControls::SetInvertX(bool on) {
  services_.output.flags.invert_x.store(on, kRelaxed);
}
void SegmentPlayControls::SetInvertY(bool on) {
  services_.output.flags.invert_y.store(on, kRelaxed);
}

void SegmentPlayControls::Timer1Timer() {
  if (!playing()) {
    Timer1->stop();  // never ticks for another window's player
    return;
  }
  Timer1->setInterval(kTickMs);
  services_.output.flags.frame_tick.store(true, kRelaxed);
}

void SegmentPlayControls::Timer2Timer() {
  if (!playing()) {
    EndTimers();
    return;
  }
  // The frame is on the preview board already; clearing the flag lets the loop build the next.
  services_.output.flags.preview_refresh.store(false, kRelaxed);
  Timer2->start(kPreviewMs);
}

void SegmentPlayControls::EndTimers() {
  Timer1->stop();
  Timer2->stop();
  // A tick left over would count in the next play; another window's player keeps its own.
  if (!services_.output.flags.player_running.load(kRelaxed)) {
    services_.output.flags.frame_tick.store(false, kRelaxed);
  }
  ShowStatus(kind_ == PlayKind::kSegment ? kSegmentEnded : kDrawingEnded);
}

}  // namespace daved
