/*
 * Plays one show track on its own thread, line by line, against ticks the main thread adds to its
 * link. Each pass takes the waiting ticks, moves past every line whose time is used up, and plays
 * the current line as a frame list, a segment or a pause; ticks beyond the end of a line or row
 * carry into the next. Points are built into a packet for the track's controller and, when the
 * main thread has asked, copied into the link's preview. Effect counters and the colour cycle live
 * in the shared ShowTrackState, so they carry over between lines and plays.
 */
#include "shows/show_track_loop.h"

#include <algorithm>

namespace daved {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

// The effect snapshot, per-row point counts and effect lookups are made once here, so a pass only
// indexes them by row.
std::shared_ptr<const ShowContent> MakeShowContent(std::shared_ptr<const EntryContent> source) {
  auto content = std::make_shared<ShowContent>();
  content->source = std::move(source);
  content->effects = MakeEffectListSnapshot(content->source->effects, -1);
  for (const TSectionRecord& row : content->source->rows) {
    content->row_points.push_back(CountPoints(row.drawing));
    content->row_effects.push_back(content->effects->find(row.effectName));
  }
  return content;
}

// Swapping hands the caller the previously posted drawing as its next buffer, with no copy;
// clearing wanted_ stops preview building until Take asks again.
void TrackPreview::Post(Drawing& pass) {
  {
    std::lock_guard lock(mutex_);
    posted_.swap(pass);
    fresh_ = true;
  }
  wanted_.store(false, std::memory_order_release);
}

bool TrackPreview::Take(Drawing& out) {
  std::lock_guard lock(mutex_);
  // Set even when nothing is fresh, so the track resumes building previews on its next pass.
  wanted_.store(true, std::memory_order_release);
  if (!fresh_) return false;
  out.swap(posted_);
  fresh_ = false;
  return true;
}

void TrackPreview::Reset() {
  std::lock_guard lock(mutex_);
  posted_.clear();
  fresh_ = false;
  wanted_.store(true, std::memory_order_release);
}

ShowTrackLoop::ShowTrackLoop(OutputContext context, int track, ShowTrack lines,
                             ShowTrackState& state, ShowTrackLink& link,
                             const std::atomic<int32_t>& hold)
    : context_(context),
      sender_(context.bus, context.settings, context.targets, &context.flags.stop_request),
      packet_(sender_),
      track_(track),
      lines_(std::move(lines)),
      state_(state),
      link_(link),
      hold_(hold) {}

void ShowTrackLoop::start() {
  taken_ = 0;
  line_start_ = 0;
  line_ = 0;
  line_fresh_ = true;
  // If ticks arrived before the thread started, whole lines are skipped here; with none left no
  // line starts and the first runPass returns false.
  if (CatchUpLines()) StartLine();
}

void ShowTrackLoop::finish() {
  sender_.ParkControllers();
  // True only when the lines ran out; any earlier end leaves line_ below the line count.
  link_.ended_by_itself.store(line_ >= lines_.size(), kRelaxed);
  // Release: whoever sees the track ended also sees everything it did.
  link_.running.store(false, std::memory_order_release);
}

int64_t ShowTrackLoop::TakeTicks() {
  // The relaxed load spares the exchange on passes with no new ticks; ticks taken while paused are
  // thrown away, not kept for later.
  if (link_.ticks.load(kRelaxed) == 0) return 0;
  const int64_t ticks = link_.ticks.exchange(0, kRelaxed);
  return paused_ ? 0 : ticks;
}

bool ShowTrackLoop::CatchUpLines() {
  // Negative times count as 0, and each passed line adds its time to line_start_: lines of 5 and 3
  // ticks leave it at 8.
  while (line_ < lines_.size() && LineElapsed() >= std::max(lines_[line_].time, 0)) {
    line_start_ += std::max(lines_[line_].time, 0);
    ++line_;
    line_fresh_ = true;
  }
  return line_ < lines_.size();
}

ShowTrackLoop::Kind ShowTrackLoop::KindOf(const ShowLine& line, int32_t hold) {
  // No content, a frame list while hold is 0 or less, and a segment without rows all play as
  // darkness.
  if (!line.content) return Kind::kPause;
  if (!line.content->frames().empty()) {
    return hold > 0 ? Kind::kFrameList : Kind::kPause;
  }
  return line.content->rows().empty() ? Kind::kPause : Kind::kSegment;
}

void ShowTrackLoop::StartLine() {
  line_fresh_ = false;
  frame_ = 0;
  hold_ticks_ = 0;
  list_fresh_ = true;
  row_ = 0;
  row_fresh_ = true;
  row_elapsed_ = 0;
  row_carry_ = 0;
  sent_in_play_ = false;
  // Ticks past the end of the line before belong to this one.
  AddContentTicks(LineElapsed());
}

void ShowTrackLoop::AddContentTicks(int64_t ticks) {
  const ShowContent* content = lines_[line_].content.get();
  if (content == nullptr) return;
  // A frame list counts ticks toward its frame hold; a segment before its row's first pass stores
  // them in row_carry_, which SegmentPass moves into row_elapsed_.
  if (!content->frames().empty()) {
    hold_ticks_ += ticks;
  } else if (row_fresh_) {
    row_carry_ += ticks;
  } else {
    row_elapsed_ += ticks;
  }
}

bool ShowTrackLoop::runPass() {
  paused_ = context_.flags.pause.load(kRelaxed);
  const int64_t ticks = TakeTicks();
  taken_ += ticks;
  const std::size_t line_before = line_;
  if (!CatchUpLines()) return false;
  if (line_ != line_before || line_fresh_) {
    StartLine();
  } else {
    // StartLine already added all of a new line's elapsed ticks, so only on the same line are this
    // pass's ticks added, never both.
    AddContentTicks(ticks);
  }
  const ShowLine& line = lines_[line_];
  const int32_t hold = hold_.load(kRelaxed);
  switch (KindOf(line, hold)) {
    case Kind::kFrameList:
      return FrameListPass(*line.content, hold);
    case Kind::kSegment:
      return SegmentPass(*line.content);
    case Kind::kPause:
      break;
  }
  return PausePass();
}

bool ShowTrackLoop::PausePass() {
  Dark();
  return true;
}

void ShowTrackLoop::Dark() {
  if (lit_) {
    // The park packet goes out once, on the first dark pass after lit output.
    sender_.SendToOutputs(kParkPacket);
    lit_ = false;
  }
  if (link_.preview.wanted()) {
    preview_.clear();
    link_.preview.Post(preview_);
  }
  sender_.SendToOutputs({});  // a moment's wait, so a stretch without output does not spin
}

void ShowTrackLoop::SendSettings(uint8_t speed, bool always) {
  const uint8_t delay = context_.settings.output_delay.load(kRelaxed);
  const uint8_t scan_speed = context_.settings.scan_speed.load(kRelaxed);
  // Unless forced at the start of a list or row, settings go out only when the output delay or
  // scan speed changed since the last send.
  if (!always && delay == sent_delay_ && scan_speed == sent_scan_speed_) return;
  sender_.SendSettings(delay, speed);
  sent_delay_ = delay;
  sent_scan_speed_ = scan_speed;
}

Point* ShowTrackLoop::PreparePreview(const Drawing& drawing) {
  // Nothing is built while the main thread has not asked; sizing to every point keeps the write
  // pointer inside the buffer.
  if (!link_.preview.wanted()) return nullptr;
  std::size_t points = CountPoints(drawing);
  preview_.resize(1);
  preview_[0].resize(points);
  return preview_[0].data();
}

void ShowTrackLoop::FinishPass(Point* preview) {
  if (preview != nullptr) {
    // Only the points built: a pass cut short by its row's end shows what went out.
    preview_[0].resize(std::size_t(preview - preview_[0].data()));
    link_.preview.Post(preview_);
  }
  // A pass that built no points, as from an empty frame, is treated as a dark pass.
  if (packet_.size() == 0) {
    Dark();
    return;
  }
  packet_.Send();
  lit_ = true;
  sent_in_play_ = true;
}

// ---- Frame list lines ----


bool ShowTrackLoop::FrameListPass(const ShowContent& content, int32_t hold) {
  const FrameList& frames = content.frames();
  // Example: hold 2, hold_ticks_ 7 on frame 3 of 4 gives 3 steps and 1 tick left; at is 6, which
  // wraps to frame 2 and marks the list as started again.
  if (hold_ticks_ >= hold) {
    // Ticks beyond a frame's hold count towards the next frames.
    const int64_t steps = hold_ticks_ / hold;
    hold_ticks_ %= hold;
    const int64_t at = int64_t(frame_) + steps;
    if (at >= int64_t(frames.size())) list_fresh_ = true;
    frame_ = std::size_t(at % int64_t(frames.size()));
  }
  if (list_fresh_) {
    list_fresh_ = false;
    offset_ = 0;
    SendSettings(kShowFrameListSpeed, true);
  } else {
    SendSettings(kShowFrameListSpeed, false);
  }
  RefreshPassSettings(context_.settings, context_.flags, pass_);
  packet_.Discard();
  const Drawing& frame = frames[frame_];
  Point* preview = PreparePreview(frame);
  const int32_t mode = context_.settings.show_colour_mode.load(kRelaxed);
  // Track 3 is mirrored on both axes before the transform; the others go out as drawn.
  if (track_ == 3) {
    BuildFrame<true>(frame, mode, preview);
  } else {
    BuildFrame<false>(frame, mode, preview);
  }
  FinishPass(preview);
  return true;
}

template <bool kMirror>
void ShowTrackLoop::BuildFrame(const Drawing& frame, int32_t mode, Point*& preview) {
  int64_t running_colour = offset_;
  int32_t& points = state_.cycle_points;
  int32_t& steps = state_.cycle_steps;
  for (const Object& object : frame) {
    for (const Point& p : object) {
      const double x = kMirror ? 255.0 - p.x : double(p.x);
      const double y = kMirror ? 255.0 - p.y : double(p.y);
      const ControllerPoint at = TransformPoint(pass_.transform, x, y);
      const uint8_t colour = resolveColour(mode, p.colour, offset_, running_colour);
      packet_.Add(MakeOutputRecord(pass_.colour_flags[colour], p.blank, p.kind, at));
      if (preview) *preview++ = {255 - at.x, 255 - at.y, p.kind, colour, kStateNormal, p.blank};
      ++running_colour;
      // The colour offset moves on once every 121 points sent, and stands still while paused.
      if (!paused_) {
        // The counters belong to the shared state, so the cycle keeps its position across lines
        // and plays.
        if (points > 10) {
          points = 0;
          if (++steps > 10) {
            steps = 0;
            offset_ = (offset_ + 1) % kColourCycle;
          }
        }
        ++points;
      }
    }
  }
}

// ---- Segment lines ----

bool ShowTrackLoop::SegmentPass(const ShowContent& content) {
  const std::vector<TSectionRecord>& rows = content.rows();
  if (row_fresh_) {
    row_fresh_ = false;
    // The step counters go on counting across rows and lines; phases start again.
    state_.effects.beginRow(int64_t(content.row_points[row_]), true);
    // Ticks carried from StartLine or an earlier row count against this row from its start.
    row_elapsed_ = row_carry_;
    row_carry_ = 0;
    if (row_elapsed_ > rows[row_].time) {
      EndRow(content);  // a burst passed the whole row: it sends nothing
      return true;
    }
    SendSettings(kShowSegmentSpeed, true);
  } else {
    SendSettings(kShowSegmentSpeed, false);
  }
  const TSectionRecord& row = rows[row_];
  // Checked on each pass because AddContentTicks raises row_elapsed_ between passes; a row ends
  // only once elapsed exceeds its time, so a row of 5 still plays at tick 5.
  if (row_elapsed_ > row.time) {
    EndRow(content);
    return true;
  }
  RefreshPassSettings(context_.settings, context_.flags, pass_);
  packet_.Discard();
  Point* preview = PreparePreview(row.drawing);
  const int32_t show_mode = context_.settings.show_colour_mode.load(kRelaxed);
  const ParsedEffect* effect = content.row_effects[row_];
  // A missing or empty effect takes the build without per-point effect steps.
  const bool complete = effect != nullptr && !effect->empty()
                            ? BuildRow<true>(row, effect, show_mode, preview)
                            : BuildRow<false>(row, effect, show_mode, preview);
  // A pass cut short by the row's end still goes out with the points built.
  FinishPass(preview);
  if (!complete) EndRow(content);
  return true;
}

void ShowTrackLoop::EndRow(const ShowContent& content) {
  // The tick that ended the row counts in the next one too, but a burst only with its excess.
  row_carry_ = row_elapsed_ - content.rows()[row_].time;
  row_elapsed_ = 0;
  row_fresh_ = true;
  if (++row_ < content.rows().size()) return;
  // The segment plays again from its first row while the line's time lasts.
  row_ = 0;
  // sent_in_play_ still false after the last row means no row of this round sent a packet.
  if (!sent_in_play_) Dark();  // rows that all ended at once: wait instead of spinning
  sent_in_play_ = false;
}

template <bool kWithEffect>
bool ShowTrackLoop::BuildRow(const TSectionRecord& row, const ParsedEffect* effect,
                             int32_t show_mode, Point*& preview) {
  TEffectState& effects = state_.effects;
  // Ticks are taken from the link in the middle of a row, so a long row notices its end within the
  // pass.
  std::atomic<int64_t>& ticks = link_.ticks;
  const bool overridden = show_mode != kColourModeAuto;
  const int64_t time = row.time;
  int64_t index = 0;
  int64_t running_colour = effects.colourOffset();
  bool complete = true;
  for (const Object& object : row.drawing) {
    int32_t point_mode = row.colourMode;
    for (const Point& p : object) {
      // Ticks taken while paused are dropped and advance neither the row nor the line.
      if (ticks.load(kRelaxed) != 0) {
        const int64_t fresh = ticks.exchange(0, kRelaxed);
        if (!paused_) {
          taken_ += fresh;
          row_elapsed_ += fresh;
        }
        if (row_elapsed_ > time) {
          complete = false;
          break;
        }
      }
      if constexpr (kWithEffect) effects.nextPoint(paused_);
      // Segment points are flipped on both axes on every track, before effects and the transform.
      double x = 255.0 - p.x;
      double y = 255.0 - p.y;
      if constexpr (kWithEffect) effects.apply(*effect, index, x, y, point_mode);
      const ControllerPoint at = TransformPoint(pass_.transform, x, y);
      const uint8_t colour = resolveColour(overridden ? show_mode : point_mode, p.colour,
                                           effects.colourOffset(), running_colour);
      packet_.Add(MakeOutputRecord(pass_.colour_flags[colour], p.blank, p.kind, at));
      if (preview) *preview++ = {255 - at.x, 255 - at.y, p.kind, colour, kStateNormal, p.blank};
      ++index;
      ++running_colour;
    }
    if (!complete) break;
  }
  // Without an effect nothing reads the step counters during the pass.
  if constexpr (!kWithEffect) effects.nextPoints(index, paused_);
  return complete;
}

}  // namespace daved
