/*
 * Plays quick play II frame lists. A player loop holds each frame for a number of ticks, steps a
 * shared colour offset, and turns frames into output packets and previews. The console's play
 * object reads a file and starts that loop on the shared player host. Both sides share a
 * QuickPlay2Controls object: the console writes the tick flag and the hold, and the loop takes the
 * tick and writes the colour offset. Each play gets a new preview board and a play number, and the
 * player's end callback stores that number, so the console can tell its own running play from a
 * later one.
 */
#include "quickplay/quick_play2_loop.h"

#include <algorithm>

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "formats/text_encoding.h"
#include "segments/effects.h"

namespace daved {
namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

bool HasPoints(const Drawing& frame) {
  return std::any_of(frame.begin(), frame.end(), [](const Object& o) { return !o.empty(); });
}

}  // namespace

QuickPlay2Loop::QuickPlay2Loop(OutputContext context, FrameList frames, QuickPlay2Options options)
    : FrameListLoop(context, std::move(frames)),
      options_(std::move(options)),
      tick_(options_.frame_tick ? *options_.frame_tick : options_.controls->frame_tick) {}

void QuickPlay2Loop::start() {
  FrameListLoop::start();
  // Every play's colours begin at offset 0.
  options_.controls->colour_offset.store(0, kRelaxed);
  counted_ticks_ = 0;
  frame_ticks_ = 0;
}

void QuickPlay2Loop::EnterFrame(const Drawing& frame) {
  // Per-frame counting restarts here, while counted_ticks_ runs on for the whole play.
  frame_ticks_ = 0;
  Publish(frame);
}

void QuickPlay2Loop::TransformChanged(const Drawing& frame) { Publish(frame); }

bool QuickPlay2Loop::FrameDone(const Drawing& frame) {
  // The tick is a flag: ticks that came during one long pass count once.
  if (tick_.exchange(false, kRelaxed) && !context_.flags.pause.load(kRelaxed)) {
    ++frame_ticks_;
    // Counted across the whole play: per frame, a hold of 0 or 1 would never move the colours.
    if (++counted_ticks_ % kQuickPlay2TicksPerColourStep == 0) {
      std::atomic<int32_t>& offset = options_.controls->colour_offset;
      // The offset wraps at kColourCycle. The 3rd, 6th and 9th counted ticks each move it by one.
      offset.store((offset.load(kRelaxed) + 1) % kColourCycle, kRelaxed);
    }
  }
  const int32_t hold =
      std::clamp(options_.controls->hold.load(kRelaxed), int32_t(0), kQuickPlay2MaxHold);
  const int32_t limit = HasPoints(frame) ? hold : std::min(hold, kQuickPlay2EmptyFrameHold);
  // A frame ends once its ticks exceed the limit, so it lasts limit + 1 ticks. Hold 2 ends on the
  // 3rd tick, and an empty frame with hold 50 ends on the 11th.
  return frame_ticks_ > limit;
}

void QuickPlay2Loop::BuildFrame(const Drawing& frame, const PassSettings& pass,
                                PacketBuilder& packet) {
  const int32_t mode = context_.settings.quick_play2_colour_mode.load(kRelaxed);
  const int32_t offset = options_.controls->colour_offset.load(kRelaxed);
  int64_t running_colour = offset;
  for (const Object& object : frame) {
    for (const Point& p : object) {
      // Both axes are mirrored as 255 - value before the pass transform. The running colour rises
      // per point across objects, exactly as in Publish, so the preview shows the colours that are
      // sent.
      const ControllerPoint at = TransformPoint(pass.transform, 255.0 - p.x, 255.0 - p.y);
      const uint8_t colour = resolveColour(mode, p.colour, offset, running_colour);
      // colour_flags is indexed by the resolved colour, a uint8_t in 0..255.
      packet.Add(MakeOutputRecord(pass.colour_flags[colour], p.blank, p.kind, at));
      ++running_colour;
    }
  }
  // A frame without points is dark, not the previous frame drawn again.
  if (packet.size() == 0) {
    packet.Add(kParkRecord);
    packet.Add(kParkRecord);
  }
}

void QuickPlay2Loop::Publish(const Drawing& frame) {
  // Nothing is built when neither board is set.
  if (!options_.preview && !options_.own_preview) return;
  const int32_t mode = context_.settings.quick_play2_colour_mode.load(kRelaxed);
  const int32_t offset = options_.controls->colour_offset.load(kRelaxed);
  PreviewFrame shown;
  shown.drawing = frame;
  shown.file_name = options_.name;
  // frame_index() becomes the row the preview numbers.
  shown.row = int32_t(frame_index());
  int64_t running_colour = offset;
  for (Object& object : shown.drawing) {
    for (Point& p : object) {
      p.colour = resolveColour(mode, p.colour, offset, running_colour++);
    }
    shown.point_count += object.size();
  }
  if (options_.preview) options_.preview->Post(shown);
  // The shared board gets a copy first; only the last Post can take the frame by move.
  if (options_.own_preview) options_.own_preview->Post(std::move(shown));
}

// ---- The console's plays ----

QuickPlay2Play::QuickPlay2Play(SharedOutput& output, std::function<void()> end_music)
    : output_(output), end_music_(std::move(end_music)) {}

void QuickPlay2Play::SetHold(int32_t ticks) {
  // 80 is stored as 50, and -3 as 0.
  controls_->hold.store(std::clamp(ticks, int32_t(0), kQuickPlay2MaxHold), kRelaxed);
}

void QuickPlay2Play::Stop() {
  output_.players().Stop();
  if (end_music_) end_music_();
}

QuickPlay2Start QuickPlay2Play::Play(const std::filesystem::path& file) {
  // Ownership is taken before any check, so even a failed start leaves the console as the play
  // owner with nothing playing.
  output_.settings.play_owner.store(kPlayOwnerQuickPlay2, kRelaxed);
  Stop();
  if (file.empty()) return {false, "Nessun file selezionato"};
  const std::string name = DecodeLine(file.filename().string());
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {false, "File non trovato: " + name};
  std::string text;
  if (Status s = ReadWholeFile(file, text); !s.ok()) return {false, name + ": " + s.error};
  FrameList frames;
  if (Status s = ParseFrameList(text, frames); !s.ok()) {
    // reached is zero-based, so the line shown is reached + 1.
    return {false, name + ", riga " + std::to_string(s.reached + 1) + ": " + s.error};
  }
  if (frames.empty()) return {false, name + ": nessun fotogramma"};

  // A play number is used only once the file has parsed; failed starts take none.
  const uint64_t play = ++started_;
  // A new board and a reset reader keep TakeNewFrame from returning an earlier play's frame.
  // Clearing the tick keeps a stale tick from counting for the new play.
  own_preview_ = std::make_shared<PreviewBoard>();
  reader_ = {};
  ClearTick();
  QuickPlay2Options options{controls_, nullptr, &output_.preview, own_preview_, name};
  output_.players().Play(
      kQuickPlay2,
      std::make_unique<QuickPlay2Loop>(output_.context(), std::move(frames), std::move(options)),
      [ended = ended_, play] { ended->store(play, std::memory_order_release); });
  return {true, kQuickPlay2Begin};
}

std::shared_ptr<const PreviewFrame> QuickPlay2Play::TakeNewFrame() {
  // Null until the first play has started.
  if (!own_preview_) return nullptr;
  return reader_.TakeNew(*own_preview_);
}

}  // namespace daved
