#pragma once
// The segment editor's play side: segment play (player type 3, play owner 1) and the play of
// one drawing with the selected effect (player type 7, play owner 2), the frame tick timer
// `Timer1`, the preview timer `Timer2`, the play toggles and the segment's music.
//
// The segment editor hosts it as a child: it gives a source that is read when a play starts,
// publishes its effect list after every change, and calls the slots from its buttons and menu
// items. Frames reach the output settings and play windows' previews through the preview
// board; the status texts come back through the source's `showStatus`.
//
// The timers serve only the plays started here: when the play ends, or another window's play
// replaces it, they stop and never tick or take frames for that other player.

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "formats/segment_file.h"
#include "model/point.h"
#include "segments/effect_list_snapshot.h"
#include "segments/effects.h"
#include "ui/window_services.h"

namespace daved {

// The status line texts of the plays.
inline constexpr char kSegmentStarting[] = "Creazione Segmento...";
inline constexpr char kSegmentEnded[] = "Fine riproduzione segmento.....";
inline constexpr char kDrawingStarting[] = "Creazione Disegno";
inline constexpr char kDrawingEnded[] = "Fine riproduzione disegno.....";

// What the host gives. Every getter is called on the main thread, at a play start (and
// `segment` with `selectedEffect` on EffectsChanged); none may be empty.
struct SegmentPlaySource {
  // The rows as their four text cells, the drawing list as text lines, the effect list.
  std::function<SegmentContent()> segment;
  // The effect list's selection (`ListBox1`); -1 for none.
  std::function<int32_t()> selectedEffect;
  // The selected drawing's objects in laser coordinates; none when the selection is beyond
  // the drawing list or its text is empty.
  std::function<Drawing()> currentDrawing;
  // The music file (`suiEdit3`); empty for no music.
  std::function<std::filesystem::path()> musicFile;
  // The segment's name (`suiEdit1`), shown with the preview.
  std::function<std::string()> segmentName;
  // Writes `Label18`.
  std::function<void(const QString&)> showStatus;
  // Shows the output settings window.
  std::function<void()> showOutputSettings;
};

class SegmentPlayControls : public QObject {
  Q_OBJECT

 public:
  // Registers plays 1 and 2 with the play owners, so the output settings and play windows'
  // play buttons repeat them.
  SegmentPlayControls(WindowServices& services, SegmentPlaySource source,
                      QObject* parent = nullptr);
  // Ends a play of its own still running (its loop uses this object's effect state and
  // effect list), and takes plays 1 and 2 back from the play owners.
  ~SegmentPlayControls() override;

  // The segment's effect list or its selection changed: the players see the new one from
  // their next pass on.
  void EffectsChanged();
  // At the editor's creation: says "Lettore multimediale non trovato" when nothing here can
  // play music.
  void CheckMusicPlayer();
  // Whether a play started here is still running.
  bool playing() const { return running_ && running_->load(std::memory_order_acquire); }

 public slots:
  // "Riproduzione", "Trova disegno(&D)", and the output settings' play while owner 1 plays.
  void PlaySegment();
  // "Play" on a thumbnail, and the output settings' play while owner 2 plays.
  void PlayDrawing();
  // "Stop", "Stop(&S)": the player ends within one pass and the music at once.
  void Stop();
  // "Ripetizione" and "Loop(&L)", "Pausa" and "Pausa(&B)", "Invert X" and "Inverti
  // orizzontale (&H)", "Invert Y" and "Inverti verticale (&V)": each from the check state of
  // the control that was clicked.
  void SetLoop(bool on);
  void SetPause(bool on);
  void SetInvertX(bool on);
  void SetInvertY(bool on);

 private slots:
  void Timer1Timer();
  void Timer2Timer();

 private:
  enum class PlayKind { kSegment, kDrawing };
  // Shows the output settings, takes the play owner and ends what plays, music included.
  void PrepareStart(PlayOwner owner);
  void StartTimers(PlayKind kind, int tickFirstMs, int previewFirstMs);
  // A finished flag the worker clears when the loop ends, whoever ended it.
  std::function<void()> NewRunningFlag();
  void EndTimers();
  void ShowStatus(const char* text) { source_.showStatus(QString::fromUtf8(text)); }

  WindowServices& services_;
  SegmentPlaySource source_;
  EffectListPublisher effects_;
  // One animation state for both plays, so the zoom carries from a segment to a drawing.
  TEffectState state_;
  PlayKind kind_ = PlayKind::kSegment;
  // Set while the last play started here runs; shared with its worker's end callback, which
  // may come after this object is gone.
  std::shared_ptr<std::atomic<bool>> running_;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
};

}  // namespace daved
