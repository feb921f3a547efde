/*
 * Runs every player loop and holds the steps the drawing and frame list players share.
 * RunPlayerLoop calls start, then runPass until the stop request, the thread's stop token or a
 * false result, and then finish in every case. FrameListLoop walks its frames with index_ and
 * entering_frame_. A pass that enters a frame sets preview refresh and sends any settings change.
 * It then either advances, when FrameDone says so, or builds and sends one data packet of that
 * frame.
 */
#include "output/player_loop.h"

namespace daved {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

void RunPlayerLoop(PlayerLoop& loop, const OutputFlags& flags, std::stop_token stop) {
  loop.start();
  // The conditions are checked before each pass, so a stop set before the first pass still runs
  // start and finish, with no data packet.
  while (!flags.stop_request.load(kRelaxed) && !stop.stop_requested() && loop.runPass()) {
  }
  loop.finish();
}

TransformCopies TakeTransformCopies(const OutputSettings& settings, const OutputFlags& flags) {
  return {settings.horizontal_offset.load(kRelaxed), settings.vertical_offset.load(kRelaxed),
          settings.horizontal_size.load(kRelaxed),   settings.vertical_size.load(kRelaxed),
          settings.rotation_angle.load(kRelaxed),    flags.invert_x.load(kRelaxed),
          flags.invert_y.load(kRelaxed)};
}

void RefreshPassSettings(const OutputSettings& settings, const OutputFlags& flags,
                         PassSettings& pass) {
  pass.transform = TakeTransformSettings(settings, flags);
  const ColourScale colour = TakeColourScale(settings);
  // The flag forces a build on the first pass, even when the new scale equals the
  // default-constructed one.
  if (!pass.colour_flags_ready || colour != pass.colour) {
    pass.colour = colour;
    pass.colour_flags = MakeColourFlagsTable(colour);
    pass.colour_flags_ready = true;
  }
}

void AddPoints(const Object& points, const PassSettings& pass, PacketBuilder& packet) {
  for (const Point& p : points) {
    // Coordinates are mirrored first: a point at x = 0 enters TransformPoint at 255.
    const ControllerPoint at = TransformPoint(pass.transform, 255.0 - p.x, 255.0 - p.y);
    packet.Add(MakeOutputRecord(pass.colour_flags[p.colour], p.blank, p.kind, at));
  }
}

FrameListLoop::FrameListLoop(OutputContext context, FrameList frames)
    : context_(context),
      sender_(context.bus, context.settings, context.targets, &context.flags.stop_request),
      packet_(sender_),
      frames_(std::move(frames)) {}

uint8_t FrameListLoop::SpeedByte() const { return context_.settings.scan_speed.load(kRelaxed); }

void FrameListLoop::start() {
  context_.flags.player_running.store(true, kRelaxed);
  copies_ = TakeTransformCopies(context_.settings, context_.flags);
  context_.flags.preview_refresh.store(false, kRelaxed);
  // Unlike the drawing player, the first packet already carries SpeedByte, so the first frame's
  // change check finds no speed change.
  sent_ = {context_.settings.output_delay.load(kRelaxed), SpeedByte()};
  sender_.SendSettings(sent_.delay, sent_.speed);
}

void FrameListLoop::SendSettingsIfChanged() {
  sent_.SendIfChanged(sender_, context_.settings.output_delay.load(kRelaxed), SpeedByte());
}

bool FrameListLoop::runPass() {
  // An empty list ends on the first pass, so the loop goes straight to finish.
  if (frames_.empty()) return false;  // nothing to play: end instead of spinning
  OutputFlags& flags = context_.flags;
  const Drawing& frame = frames_[index_];
  if (entering_frame_) {
    flags.preview_refresh.store(true, kRelaxed);
    EnterFrame(frame);
    SendSettingsIfChanged();
    entering_frame_ = false;
  }
  if (FrameDone(frame)) {
    entering_frame_ = true;
    if (++index_ == frames_.size()) {
      // A stop request here ends the loop instead of wrapping to the first frame.
      if (!flags.loop.load(kRelaxed) || flags.stop_request.load(kRelaxed)) return false;
      index_ = 0;
    }
    return true;  // the next pass starts the new frame
  }
  // Preview refresh and TransformChanged fire only when an offset, size, rotation or inversion
  // differs from the last copy.
  if (const TransformCopies now = TakeTransformCopies(context_.settings, flags); now != copies_) {
    copies_ = now;
    flags.preview_refresh.store(true, kRelaxed);
    TransformChanged(frame);
  }
  RefreshPassSettings(context_.settings, flags, pass_);
  BuildFrame(frame, pass_, packet_);
  packet_.Send();
  return true;
}

bool FrameListLoop::FrameDone(const Drawing&) {
  OutputFlags& flags = context_.flags;
  // The exchange consumes the tick even while paused, so ticks do not pile up, and one tick
  // advances at most one frame.
  return flags.frame_tick.exchange(false, kRelaxed) && !flags.pause.load(kRelaxed);
}

void FrameListLoop::BuildFrame(const Drawing& frame, const PassSettings& pass,
                               PacketBuilder& packet) {
  for (const Object& object : frame) AddPoints(object, pass, packet);
}

void FrameListLoop::finish() {
  context_.flags.player_running.store(false, kRelaxed);
  sender_.ParkControllers();
}

}  // namespace daved
