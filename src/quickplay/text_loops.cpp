/*
 * Runs the scrolling text players as a stage machine. runPass resumes from the stored stage,
 * window, offset and tick count, and steps through window, offset, dwell and tick-wait stages
 * until one frame is sent, the text ends or it must wait. EnterWindow picks the items visible from
 * the window index. LayOut places them at the current offset and posts the layout for the preview.
 * SendFrame sends changed settings before the frame and counts unpaused frame ticks toward the
 * dwell.
 */
#include "quickplay/text_loops.h"

#include <algorithm>
#include <chrono>

namespace daved {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
// How long a text that sends nothing (dwell 0) waits for the frame tick before it looks again.
constexpr auto kTickWait = std::chrono::milliseconds(1);
}  // namespace

TextScrollLoop::TextScrollLoop(OutputContext context, TextScrollDirection direction,
                               Drawing items, TextPlay play)
    : context_(context),
      sender_(context.bus, context.settings, context.targets, &context.flags.stop_request),
      packet_(sender_),
      direction_(direction),
      items_(std::move(items)),
      play_(play) {}

void TextScrollLoop::start() {
  OutputFlags& flags = context_.flags;
  const OutputSettings& settings = context_.settings;
  flags.player_running.store(true, kRelaxed);
  copies_ = TakeTransformCopies(settings, flags);
  flags.preview_refresh.store(false, kRelaxed);
  sent_ = {settings.output_delay.load(kRelaxed), settings.scan_speed.load(kRelaxed)};
  sender_.SendSettings(sent_.delay, sent_.speed);
  if (vertical()) {
    sent_colour_ = TakeColourScale(settings);
    sender_.SendToOutputs(MakeColourSettingsPacket(sent_colour_));
  }
  play_.live.state.BeginPlay();
  stage_ = Stage::kWindow;
  window_ = 0;
  sent_in_round_ = false;
}

int32_t TextScrollLoop::FirstOffset(int32_t rows) const { return vertical() ? 256 / rows : 0; }

// With rows 4, a vertical window runs from offset 64 down to just above −64, and a horizontal one
// from 0 up to just below 64. With step 8 that gives 16 vertical or 8 horizontal frames per
// window.
bool TextScrollLoop::OffsetInWindow(int32_t offset, int32_t rows) const {
  return vertical() ? offset > -(256 / rows) : offset < 256 / rows;
}

void TextScrollLoop::EnterWindow() {
  const int32_t rows = play_.parameters.Rows();
  const std::size_t count = items_.size();
  if (vertical()) {
    // Lines window_ .. window_ + N − 1, scaled when they were built.
    const std::size_t end = std::min(count, window_ + std::size_t(rows));
    visible_.resize(end - window_);
    for (std::size_t i = 0; i < visible_.size(); ++i) {
      visible_[i].assign(items_[window_ + i].begin(), items_[window_ + i].end());
    }
  } else {
    // Characters window_ .. window_ + N: one more than fits, to scroll in from the right.
    const std::size_t last = std::min(window_ + std::size_t(rows), count - 1);
    // last is capped at count − 1, which exists because runPass returns before this on an empty
    // text. For example, 10 characters, window 8 and rows 4 give last 9.
    ScaleHorizontalWindow(items_, window_, last, play_.parameters.HeightFactor(),
                          play_.quick_text_width_sizing, visible_);
  }
  offset_ = FirstOffset(rows);
}

void TextScrollLoop::LayOut(int32_t rows) {
  if (vertical()) {
    LayOutVertical(visible_, rows, offset_, laid_out_, scratch_);
  } else {
    LayOutHorizontal(visible_, rows, offset_, laid_out_, scratch_);
  }
  LiveState& state = play_.live.state;
  state.total = int64_t(CountPoints(laid_out_));
  if (play_.live.controls.Get(kLiveSlowDraw) <= 0) state.reveal = state.total;
  if (play_.layouts) play_.layouts->Post(laid_out_);
}

void TextScrollLoop::SendFrame() {
  OutputFlags& flags = context_.flags;
  const OutputSettings& settings = context_.settings;
  // Settings first, then the colour settings, then the frame.
  sent_.SendIfChanged(sender_, settings.output_delay.load(kRelaxed),
                      settings.scan_speed.load(kRelaxed));
  if (vertical()) {
    if (const ColourScale scale = TakeColourScale(settings); scale != sent_colour_) {
      sender_.SendToOutputs(MakeColourSettingsPacket(scale));
      sent_colour_ = scale;
    }
  }
  // A change in the transform copies alone asks the preview to refresh, even when the frame turns
  // out empty.
  if (const TransformCopies now = TakeTransformCopies(settings, flags); now != copies_) {
    copies_ = now;
    flags.preview_refresh.store(true, kRelaxed);
  }
  RefreshPassSettings(settings, flags, pass_);
  const TextFrameOptions options{play_.live.colour_mode.load(kRelaxed),
                                 play_.live.state.colour_offset,
                                 play_.live.controls.dot_mode.load(kRelaxed)};
  AddTextFrame(laid_out_, pass_, options, packet_);
  if (packet_.size() > 0) flags.preview_refresh.store(true, kRelaxed);
  packet_.Send();
  sent_in_round_ = sent_at_offset_ = true;
  // A tick is taken only after a frame went out, and a paused tick is used up without counting, so
  // a pause holds the text at its offset.
  if (flags.frame_tick.exchange(false, kRelaxed) && !flags.pause.load(kRelaxed)) ++ticks_;
}

bool TextScrollLoop::TakeTickOrWait() {
  OutputFlags& flags = context_.flags;
  if (flags.frame_tick.exchange(false, kRelaxed)) return true;
  // The caller returns true after this, so the player stays running and tries again on its next
  // pass.
  StopCheck(flags.stop_request).SleepUntil(StopCheck::Clock::now() + kTickWait);
  return false;
}

bool TextScrollLoop::runPass() {
  if (items_.empty()) return false;  // nothing to scroll, loop flag or not
  const OutputFlags& flags = context_.flags;
  const TextScrollParameters& parameters = play_.parameters;
  // Moves on through windows and offsets until a frame goes out, the text ends or a wait.
  for (;;) {
    if (flags.stop_request.load(kRelaxed)) return false;
    switch (stage_) {
      case Stage::kWaitTick:
        // No tick yet: the pass ends without a frame but the play goes on.
        if (!TakeTickOrWait()) return true;
        stage_ = after_tick_;
        break;
      case Stage::kWindow:
        if (window_ == items_.size()) {
          if (!flags.loop.load(kRelaxed)) return false;
          window_ = 0;
          // sent_in_round_ tells whether the round just finished sent anything; it starts false
          // for the next round.
          const bool idle = !sent_in_round_;
          sent_in_round_ = false;
          if (idle) {  // a round without a frame: again at the next tick, not at once
            stage_ = Stage::kWaitTick;
            after_tick_ = Stage::kWindow;
            break;
          }
        }
        EnterWindow();
        stage_ = Stage::kOffset;
        break;
      case Stage::kOffset: {
        const int32_t rows = parameters.Rows();
        if (!OffsetInWindow(offset_, rows)) {
          ++window_;
          stage_ = Stage::kWindow;
          break;
        }
        LayOut(rows);
        // Every offset starts its dwell afresh: its tick count and its sent flag both go back to
        // zero.
        ticks_ = 0;
        sent_at_offset_ = false;
        stage_ = Stage::kDwell;
        break;
      }
      case Stage::kDwell: {
        // With dwell 0 this is false at once, so the offset moves on without sending a frame.
        if (ticks_ < parameters.Dwell()) {
          SendFrame();
          return true;
        }
        const int32_t step = parameters.Step();
        if (step == 0 && !sent_at_offset_) {
          // Step 0 holds this offset, and dwell 0 sends nothing there: look again each tick.
          stage_ = Stage::kWaitTick;
          after_tick_ = Stage::kDwell;
          break;
        }
        // Vertical text moves its offset down toward the window's lower limit, horizontal text
        // moves it up.
        offset_ += vertical() ? -step : step;
        stage_ = Stage::kOffset;
        break;
      }
    }
  }
}

void TextScrollLoop::finish() {
  // Clears the running flag before the controllers are parked.
  context_.flags.player_running.store(false, kRelaxed);
  sender_.ParkControllers();
}

}  // namespace daved
