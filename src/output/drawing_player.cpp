/*
 * Plays a drawing's play list as one frame, over and over. start sends the first settings packet
 * and sets player running. Each runPass sends any settings change, then every object's points as
 * one data packet. finish clears player running and parks the controllers the sender wrote to.
 */
#include "output/drawing_player.h"

namespace daved {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

DrawingPlayer::DrawingPlayer(OutputContext context, Drawing play_list)
    : context_(context),
      sender_(context.bus, context.settings, context.targets, &context.flags.stop_request),
      packet_(sender_),
      play_list_(std::move(play_list)) {}

void DrawingPlayer::start() {
  // The first settings packet asks for speed byte 0; the scan speed follows as a change.
  sent_ = {context_.settings.output_delay.load(kRelaxed), context_.settings.scan_speed.load(kRelaxed)};
  sender_.SendSettings(sent_.delay, 0);
  context_.flags.player_running.store(true, kRelaxed);
}

bool DrawingPlayer::runPass() {
  sent_.SendIfChanged(sender_, context_.settings.output_delay.load(kRelaxed),
                      context_.settings.scan_speed.load(kRelaxed));
  // Taken once per pass, so the whole frame uses the transform and colour values current at its
  // start.
  RefreshPassSettings(context_.settings, context_.flags, pass_);
  const std::atomic<bool>& stop = context_.flags.stop_request;
  for (const Object& entry : play_list_) {
    if (stop.load(kRelaxed)) break;
    AddPoints(entry, pass_, packet_);
  }
  if (stop.load(kRelaxed)) {
    // Only the records not yet sent are dropped; any full packets Add sent during this pass have
    // already gone out.
    packet_.Discard();
    return false;
  }
  // Sends what remains after any full packets Add sent on its own.
  packet_.Send();
  return true;
}

void DrawingPlayer::finish() {
  context_.flags.player_running.store(false, kRelaxed);
  sender_.ParkControllers();
}

}  // namespace daved
