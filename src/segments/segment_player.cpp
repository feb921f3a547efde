#include "segments/segment_player.h"

#include <algorithm>

#include "output/output_settings.h"

namespace daved {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

EffectLoopBase::EffectLoopBase(OutputContext context, const EffectListPublisher& effects,
                               TEffectState& state, SegmentLoopOptions options)
    : context_(context),
      sender_(context.bus, context.settings, context.targets, &context.flags.stop_request),
      packet_(sender_),
      state_(state),
      options_(std::move(options)),
      effects_now_(effects.take()),
      effects_(effects),
      tick_(options_.frame_tick ? options_.frame_tick : &context.flags.frame_tick),
      colour_mode_(options_.colour_mode ? options_.colour_mode
                                        : &context.settings.segment_colour_mode) {}

void EffectLoopBase::start() {
  context_.flags.player_running.store(true, kRelaxed);
  copies_ = TakeTransformCopies(context_.settings, context_.flags);
  context_.flags.preview_refresh.store(false, kRelaxed);
  sent_ = {context_.settings.output_delay.load(kRelaxed), context_.settings.scan_speed.load(kRelaxed)};
  sender_.SendSettings(sent_.delay, sent_.speed);
}

void EffectLoopBase::finish() {
  context_.flags.player_running.store(false, kRelaxed);
  sender_.ParkControllers();
}

void EffectLoopBase::BeginPass() {
  OutputFlags& flags = context_.flags;
  if (const TransformCopies now = TakeTransformCopies(context_.settings, flags); now != copies_) {
    copies_ = now;
    flags.preview_refresh.store(true, kRelaxed);
  }
  sent_.SendIfChanged(sender_, context_.settings.output_delay.load(kRelaxed),
                      context_.settings.scan_speed.load(kRelaxed));
  RefreshPassSettings(context_.settings, flags, pass_);
  effects_now_ = effects_.take();
  paused_ = flags.pause.load(kRelaxed);
  forced_blank_ = options_.dot_mode && options_.dot_mode->load(kRelaxed) ? 1 : 0;
  packet_.Discard();
}

bool EffectLoopBase::PreviewTaken() const {
  return !options_.preview_gate || !context_.flags.preview_refresh.load(kRelaxed);
}

void EffectLoopBase::PreparePreview(const Drawing& drawing) {
  preview_.resize(drawing.size());
  for (std::size_t o = 0; o < drawing.size(); ++o) preview_[o].resize(drawing[o].size());
}

void EffectLoopBase::PostPreview(std::size_t total_points, int32_t row, bool labels) {
  if (options_.preview) {
    options_.preview->Post({preview_, total_points, options_.name, row, labels});
  }
  context_.flags.preview_refresh.store(true, kRelaxed);
}

bool EffectLoopBase::BuildFrame(const Drawing& drawing, const ParsedEffect* effect,
                                int32_t row_mode, bool reset_per_object, int32_t override_mode,
                                int64_t row_time) {
  const bool with_effect = effect != nullptr && !effect->empty();
  const bool count_ticks = row_time >= 0;
  int64_t built = 0;
  if (with_effect) {
    return count_ticks ? BuildObjects<true, true>(drawing, effect, row_mode, reset_per_object,
                                                  override_mode, row_time, built)
                       : BuildObjects<true, false>(drawing, effect, row_mode, reset_per_object,
                                                   override_mode, row_time, built);
  }
  const bool complete =
      count_ticks ? BuildObjects<false, true>(drawing, effect, row_mode, reset_per_object,
                                              override_mode, row_time, built)
                  : BuildObjects<false, false>(drawing, effect, row_mode, reset_per_object,
                                               override_mode, row_time, built);
  // Without an effect nothing reads the step counters during the pass: they advance once for
  // the points built, as many nextPoint calls would.
  state_.nextPoints(built, paused_);
  return complete;
}

template <bool kWithEffect, bool kCountTicks>
bool EffectLoopBase::BuildObjects(const Drawing& drawing, const ParsedEffect* effect,
                                  int32_t row_mode, bool reset_per_object, int32_t override_mode,
                                  int64_t row_time, int64_t& built) {
  std::atomic<bool>& tick = *tick_;
  const bool overridden = override_mode != kColourModeAuto;
  int64_t index = 0;
  int64_t running_colour = state_.colourOffset();
  int32_t point_mode = row_mode;
  for (std::size_t o = 0; o < drawing.size(); ++o) {
    if (reset_per_object) point_mode = row_mode;
    // Without a board nobody looks at the preview: its points are not written.
    Point* preview = options_.preview ? preview_[o].data() : nullptr;
    for (const Point& p : drawing[o]) {
      if constexpr (kCountTicks) {
        // The tick is a one-bit mailbox: taken by the point that sees it. The tick that ends
        // the row stays set, so the next row counts it as well.
        if (tick.load(kRelaxed)) {
          if (!paused_) ++elapsed_ticks_;
          if (elapsed_ticks_ > row_time) {
            built = index;
            return false;
          }
          tick.store(false, kRelaxed);
        }
      }
      if constexpr (kWithEffect) state_.nextPoint(paused_);
      double x = 255.0 - p.x;
      double y = 255.0 - p.y;
      if constexpr (kWithEffect) state_.apply(*effect, index, x, y, point_mode);
      const ControllerPoint at = TransformPoint(pass_.transform, x, y);
      const uint8_t colour = resolveColour(overridden ? override_mode : point_mode, p.colour,
                                           state_.colourOffset(), running_colour);
      const auto blank = static_cast<uint8_t>(p.blank | forced_blank_);
      packet_.Add(MakeOutputRecord(pass_.colour_flags[colour], blank, p.kind, at));
      // The preview draws the controller picture: screen = 255 - controller.
      if (preview) *preview++ = {255 - at.x, 255 - at.y, p.kind, colour, kStateNormal, blank};
      ++index;
      ++running_colour;
    }
  }
  built = index;
  return true;
}

// ---- Player type 3 ----

SegmentLoop::SegmentLoop(OutputContext context, std::vector<TSectionRecord> rows,
                         const EffectListPublisher& effects, TEffectState& state,
                         SegmentLoopOptions options)
    : EffectLoopBase(context, effects, state, std::move(options)), rows_(std::move(rows)) {
  for (const TSectionRecord& row : rows_) totals_.push_back(CountPoints(row.drawing));
}

void SegmentLoop::StartRow() {
  state_.beginRow(int64_t(totals_[row_]), options_.keep_step_counters);
  elapsed_ticks_ = 0;
  PreparePreview(rows_[row_].drawing);
  context_.flags.preview_refresh.store(true, kRelaxed);
  // A row without a drawing sends no data: the park darkens what the last row left lit.
  if (totals_[row_] == 0) sender_.SendToOutputs(kParkPacket);
}

bool SegmentLoop::runPass() {
  if (rows_.empty()) return false;  // nothing to play, with or without loop
  if (row_starting_) {
    StartRow();
    row_starting_ = false;
  }
  BeginPass();
  const TSectionRecord& row = rows_[row_];
  const std::size_t total = totals_[row_];
  bool row_ended = false;
  if (total == 0) {
    // No point takes the tick, so the pass does.
    if (FrameTick().exchange(false, kRelaxed) && !paused_) ++elapsed_ticks_;
    row_ended = elapsed_ticks_ > row.time;
  }
  if (!row_ended && PreviewTaken()) {
    // Looked up once per pass: the snapshot cannot change under it.
    const ParsedEffect* effect = effects_now_->find(row.effectName);
    row_ended = !BuildFrame(row.drawing, effect, row.colourMode, true, PlayerColourMode(),
                            row.time);
    if (!row_ended) PostPreview(total, int32_t(row_));
  }
  if (!row_ended) {
    packet_.Send();  // an empty packet is not written, only waited for
    return true;
  }
  if (options_.send_cut_frame && packet_.size() > 0) {
    packet_.Send();
  } else {
    packet_.Discard();  // a frame cut by the row's end is not sent
  }
  row_starting_ = true;
  if (row_ + 1 < rows_.size()) {
    ++row_;
    return true;
  }
  if (!context_.flags.loop.load(kRelaxed) || context_.flags.stop_request.load(kRelaxed)) {
    return false;
  }
  row_ = 0;
  return true;
}

// ---- Player type 7 ----

SegmentDrawingLoop::SegmentDrawingLoop(OutputContext context, Drawing drawing,
                                       const EffectListPublisher& effects, TEffectState& state,
                                       SegmentLoopOptions options)
    : EffectLoopBase(context, effects, state, std::move(options)), drawing_(std::move(drawing)) {
  for (Object& object : drawing_) {
    for (Point& p : object) {
      p.x = std::clamp(p.x, 0, 255);
      p.y = std::clamp(p.y, 0, 255);
    }
  }
  total_ = CountPoints(drawing_);
}

void SegmentDrawingLoop::start() {
  EffectLoopBase::start();
  state_.beginRow(int64_t(total_));
  state_.resetZoomPhase();
  PreparePreview(drawing_);
  context_.flags.preview_refresh.store(true, kRelaxed);
}

bool SegmentDrawingLoop::runPass() {
  if (total_ == 0) return false;
  BeginPass();
  if (PreviewTaken()) {
    // The colour mode restarts every pass at the player's; "sd" then acts whatever it is.
    BuildFrame(drawing_, effects_now_->selectedEffect(), PlayerColourMode(), false,
               kColourModeAuto, -1);
    PostPreview(total_, -1, false);  // the drawing's play leaves the labels alone
  }
  packet_.Send();
  return true;
}

}  // namespace daved
