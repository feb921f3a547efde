#include "quickplay/quick_play_loops.h"

#include <algorithm>
#include <limits>

#include "model/ilda.h"

namespace daved {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;

Point Clamped(Point p) {
  p.x = std::clamp(p.x, 0, 255);
  p.y = std::clamp(p.y, 0, 255);
  return p;
}
}  // namespace

Drawing DrawingPlayList(const Drawing& drawing) {
  Drawing list = drawing;
  for (Object& object : list) {
    for (Point& p : object) p = Clamped(p);
  }
  return list;
}

FrameList IldaPlayList(const TILDAimage& image) {
  FrameList frames;
  frames.reserve(image.frames.size());
  for (const TILDAframe& frame : image.frames) {
    Object object;
    object.reserve(frame.points.size());
    for (Point p : frame.points) {
      p.x += 128;
      p.y += 128;
      object.push_back(Clamped(p));
    }
    frames.push_back({std::move(object)});
  }
  return frames;
}

// ---- The live pass ----

void LivePassBuilder::Build(const Drawing& play_list, bool ilda, const PassSettings& pass,
                            const OutputFlags& flags, PacketBuilder& packet) {
  if (ilda) {
    BuildPoints<true>(play_list, pass, flags, packet);
  } else {
    BuildPoints<false>(play_list, pass, flags, packet);
  }
}

template <bool kIlda>
void LivePassBuilder::BuildPoints(const Drawing& play_list, const PassSettings& pass,
                                  const OutputFlags& flags, PacketBuilder& packet) {
  // The pass works on its own copies of the state and the counters and hands them back at its
  // end: the packet's byte stores could otherwise touch them, as far as the compiler knows, and
  // every value would go back to memory on every point.
  LiveState s = live_.state;
  LiveCounters counters = counters_;
  const bool paused = flags.pause.load(kRelaxed);
  const int32_t mode = live_.colour_mode.load(kRelaxed);
  const uint8_t forced_blank = live_.controls.dot_mode.load(kRelaxed) ? 1 : 0;
  // The live pipeline inverts first; the output transform must not invert again.
  TransformSettings transform = pass.transform;
  transform.invert_x = transform.invert_y = false;
  const bool invert_x = pass.transform.invert_x, invert_y = pass.transform.invert_y;
  const DegreeTable& degrees = Degrees();
  {
    LiveStepper stepper(counters, s, paused);  // brings the counters up to date as it ends
    const LiveControls& controls = live_.controls;
    // Not the generation of any values yet: the first point reads them.
    uint64_t seen = controls.Generation() - 1;
    LiveControls::Values v{};
    int64_t index = 0;
    int64_t running_colour = s.colour_offset;
    bool cut = false;
    LiveShapeParams shape;  // set by the pass's first point, which always steps
    // The last point index the pass may send: the reveal count while "Disegno lento" is up.
    constexpr int64_t kNoCut = std::numeric_limits<int64_t>::max();
    int64_t last_sent = kNoCut;
    for (auto object = play_list.begin(); object != play_list.end() && !cut; ++object) {
      if (flags.stop_request.load(kRelaxed)) break;
      for (const Point& p : *object) {
        // The controls as they stand for this point: read again only after a change.
        bool stepped;
        if (const uint64_t generation = controls.Generation(); generation != seen) {
          seen = generation;
          v = controls.Read();
          stepped = stepper.Step(v);
        } else {
          stepped = stepper.StepSame();
        }
        if (stepped) {
          shape = PrepareLiveShape(s, degrees, s.move_x, s.move_y);
          last_sent = v[kLiveSlowDraw] > 0 ? s.reveal : kNoCut;
        }
        // "Disegno lento": the point past the reveal count is stepped but not sent, and the
        // pass goes out cut short.
        if (index > last_sent) {
          cut = true;
          break;
        }
        const LiveShapedPoint w =
            ApplyLiveShape(shape, invert_x, invert_y, p.x, kIlda ? 255 - p.y : p.y);
        const ControllerPoint at = TransformPoint(transform, double(w.x), double(w.y));
        const uint8_t colour = resolveColour(mode, p.colour, s.colour_offset, running_colour);
        packet.Add(MakeOutputRecord(pass.colour_flags[colour], uint8_t(p.blank | forced_blank),
                                    p.kind, at));
        ++index;
        // The colours only see the running colour modulo 232.
        if (++running_colour == kColourCycle) running_colour = 0;
      }
    }
  }
  live_.state = s;
  counters_ = counters;
}

// ---- Player type 4 ----

QuickPlayDrawingLoop::QuickPlayDrawingLoop(OutputContext context, Drawing play_list, LivePlay live)
    : context_(context),
      sender_(context.bus, context.settings, context.targets, &context.flags.stop_request),
      packet_(sender_),
      play_list_(DrawingPlayList(play_list)),
      builder_(live) {}

void QuickPlayDrawingLoop::start() {
  OutputFlags& flags = context_.flags;
  flags.player_running.store(true, kRelaxed);
  flags.preview_refresh.store(false, kRelaxed);
  sent_ = {context_.settings.output_delay.load(kRelaxed),
           context_.settings.scan_speed.load(kRelaxed)};
  sender_.SendSettings(sent_.delay, sent_.speed);
  LiveState& s = builder_.state();
  s.total = int64_t(CountPoints(play_list_));
  if (builder_.Control(kLiveSlowDraw) == 0) s.reveal = s.total;
  s.BeginPlay();
  builder_.Reset();
}

bool QuickPlayDrawingLoop::runPass() {
  OutputFlags& flags = context_.flags;
  sent_.SendIfChanged(sender_, context_.settings.output_delay.load(kRelaxed),
                      context_.settings.scan_speed.load(kRelaxed));
  LiveState& s = builder_.state();
  if (builder_.Control(kLiveSlowDraw) == 0) s.reveal = s.total;
  RefreshPassSettings(context_.settings, flags, pass_);
  builder_.Build(play_list_, false, pass_, flags, packet_);
  packet_.Send();  // also a pass cut short by the reveal count
  builder_.Publish();
  flags.preview_refresh.store(true, kRelaxed);
  return true;
}

void QuickPlayDrawingLoop::finish() {
  context_.flags.player_running.store(false, kRelaxed);
  sender_.ParkControllers();
}

// ---- Player type 5 ----

QuickPlayIldaLoop::QuickPlayIldaLoop(OutputContext context, FrameList frames, LivePlay live)
    : FrameListLoop(context, std::move(frames)), builder_(live) {}

void QuickPlayIldaLoop::start() {
  FrameListLoop::start();
  LiveState& s = builder_.state();
  s.BeginPlay();
  s.reveal = 0;
  builder_.Reset();
}

void QuickPlayIldaLoop::BuildFrame(const Drawing& frame, const PassSettings& pass,
                                   PacketBuilder& packet) {
  LiveState& s = builder_.state();
  s.total = int64_t(CountPoints(frame));
  s.frame_index = int32_t(frame_index());
  if (builder_.Control(kLiveSlowDraw) == 0) s.reveal = s.total;
  builder_.Build(frame, true, pass, context_.flags, packet);
  builder_.Publish();
  context_.flags.preview_refresh.store(true, kRelaxed);
}

// ---- Player type 9 ----

std::unique_ptr<SegmentLoop> MakeQuickPlaySegmentLoop(OutputContext context,
                                                      std::vector<TSectionRecord> rows,
                                                      const EffectListPublisher& effects,
                                                      TEffectState& state,
                                                      const LiveControls& controls,
                                                      PreviewBoard* preview, std::string name) {
  SegmentLoopOptions options;
  options.colour_mode = &context.settings.quick_play_colour_mode;
  options.dot_mode = &controls.dot_mode;
  options.preview = preview;
  options.name = std::move(name);
  return std::make_unique<SegmentLoop>(context, std::move(rows), effects, state,
                                       std::move(options));
}

}  // namespace daved
