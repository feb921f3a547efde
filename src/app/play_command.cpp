#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#include "app/commands.h"
#include "app/file_kind.h"
#include "app/play_text.h"
#include "app/play_frame_list.h"
#include "app/play_show.h"
#include "app/program_folder.h"
#include "formats/drawing_file.h"
#include "formats/effect_file.h"
#include "formats/file_io.h"
#include "formats/segment_file.h"
#include "output/devices/dac_options.h"
#include "output/devices/joined_controller_bus.h"
#include "output/devices/simulated_controller_bus.h"
#include "output/devices/usb_controller_bus.h"
#include "output/drawing_player.h"
#include "formats/ilda_file.h"
#include "quickplay/quick_play_loops.h"
#include "segments/effect_list_snapshot.h"
#include "segments/play_rows.h"
#include "segments/segment_player.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

struct PlayRequest {
  std::string file;
  std::string home;
  int simulate = 0;
  bool simulate_fast = false;
  std::string capture;
  long passes = 0;
  double seconds = 0;
  std::string effect;  // .ect played on a drawing by the segment editor's drawing loop
  std::optional<int32_t> colour_mode;
  bool loop = false;
  long tick_every = 0;  // a frame tick before every Nth pass in place of the clock
  TextPlayOptions text;  // --text: the scrolling text, in place of a file
  // Quick play: drawings and segments by the quick play loops (ILDA files always), with the
  // ten live controls in the console's order, dot mode, pause and inversion.
  bool quick = false;
  std::vector<int32_t> live;
  bool dots = false;
  bool pause = false;
  bool invert_x = false;
  bool invert_y = false;
  std::vector<std::string> dacs;  // etherdream:HOST[:PORT], idn:HOST[:PORT], helios:N
  std::optional<int32_t> hold;    // frame list plays and shows: ticks each frame is held
  std::vector<int> tracks;        // a show's three controllers
  bool no_music = false;          // a show without its music
};

// The segment editor's timers as the loops see them: Timer1 sets the frame tick after a first
// interval and then every 5 ms; Timer2 takes the preview (clears preview refresh) after a first
// interval and then every millisecond.
class PlayClock {
 public:
  using Clock = std::chrono::steady_clock;
  PlayClock(std::chrono::milliseconds first_tick, std::chrono::milliseconds first_preview,
            std::chrono::milliseconds tick_period = std::chrono::milliseconds(5))
      : next_tick_(Clock::now() + first_tick),
        next_preview_(Clock::now() + first_preview),
        tick_period_(tick_period) {}

  void BeforePass(OutputFlags& flags) {
    const Clock::time_point now = Clock::now();
    if (now >= next_tick_) {
      flags.frame_tick.store(true, std::memory_order_relaxed);
      next_tick_ = now + tick_period_;
    }
    if (now >= next_preview_) {
      flags.preview_refresh.store(false, std::memory_order_relaxed);
      next_preview_ = now + std::chrono::milliseconds(1);
    }
  }

 private:
  Clock::time_point next_tick_, next_preview_;
  std::chrono::milliseconds tick_period_;
};

// What is played: the loop, what the closing line counts, and the timers it runs under.
struct Playable {
  std::unique_ptr<PlayerLoop> loop;
  std::string amount;  // "2 points", "3 rows"
  std::optional<PlayClock> clock;  // for the segment editor's loops
};

// The loops' own state, which must outlive them.
struct EffectWorld {
  EffectListPublisher effects;
  TEffectState state;
  LiveControls controls;  // quick play's
  LiveState live;
};

std::string Plural(std::size_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Set by Ctrl+C or a termination request; a lock-free atomic may be stored from a handler.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) { interrupted.store(true); }

// The output settings of the program folder's Daved.ini; the controls' initial values when the
// program has not run there yet.
Status LoadSettings(const fs::path& folder, OutputSettings& settings) {
  const fs::path ini = folder / "Daved.ini";
  if (!fs::exists(ini)) return {};
  std::vector<std::string> lines;
  if (Status s = LoadLines(ini, lines); !s.ok()) return s;
  if (Status s = ReadOutputSettings(lines, settings); !s.ok()) {
    return Status::Failed(ini.string() + " line " + std::to_string(s.reached + 1) + ": " + s.error);
  }
  return {};
}

// Says which effect lines every player ignores.
void WarnOfIgnoredLines(const std::string& file, const NamedEffect& effect, std::ostream& err) {
  for (const std::string& line : effect.lines) {
    if (!line.empty() && !ParseEffectLine(line)) {
      err << "daved play: warning: " << file << ": effect " << effect.name << ": line '" << line
          << "' is ignored\n";
    }
  }
}

// "FILE line N: problem" for a reader that stopped at a line (0-based).
std::string AtLine(const std::string& file, const Status& s) {
  return file + " line " + std::to_string(s.reached + 1) + ": " + s.error;
}

// A segment file's rows and effect list. An effect listed without lines is read from the
// program folder's "Effect" folder.
Status LoadSegmentPlay(const std::string& file, const fs::path& folder, const OutputContext& out,
                       EffectWorld& world, Playable& play, std::ostream& err, bool quick) {
  std::vector<std::string> lines;
  if (Status s = LoadLines(file, lines); !s.ok()) return Status::Failed(file + ": " + s.error);
  std::vector<TSectionRecord> checked;
  if (Status s = ParseSegment(lines, checked); !s.ok()) return Status::Failed(AtLine(file, s));
  SegmentContent content;
  if (Status s = ParseSegmentContent(lines, content); !s.ok()) {
    return Status::Failed(AtLine(file, s));
  }
  for (NamedEffect& effect : content.effects) {
    if (!effect.lines.empty()) continue;
    if (const auto found = FindFileByName(folder / "Effect", effect.name)) {
      NamedEffect stored;
      if (Status s = LoadEffect(*found, stored); !s.ok()) {
        return Status::Failed(found->string() + ": " + s.error);
      }
      effect.lines = std::move(stored.lines);
    }
  }
  for (const NamedEffect& effect : content.effects) WarnOfIgnoredLines(file, effect, err);
  const EffectListSnapshot snapshot = MakeEffectListSnapshot(content.effects, -1);
  std::vector<TSectionRecord> rows = BuildPlayRows(content);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& name = rows[i].effectName;
    if (!name.empty() && name != "null" && !snapshot->find(name)) {
      err << "daved play: warning: " << file << ": row " << i + 1 << " names the effect " << name
          << ", which is not in the segment's effect list; the row plays without effect\n";
    }
  }
  world.effects.publish(snapshot);
  play.amount = Plural(rows.size(), "row");
  if (quick) {
    // Quick play's Timer1 ticks every 100 ms; its preview takes each frame before the next.
    play.loop = MakeQuickPlaySegmentLoop(out, std::move(rows), world.effects, world.state,
                                         world.controls, nullptr, fs::path(file).filename().string());
    play.clock.emplace(std::chrono::milliseconds(100), std::chrono::milliseconds(1),
                       std::chrono::milliseconds(100));
    return {};
  }
  play.loop = std::make_unique<SegmentLoop>(out, std::move(rows), world.effects, world.state);
  play.clock.emplace(std::chrono::milliseconds(100), std::chrono::milliseconds(50));
  return {};
}

// What quick play's loops read besides the settings: the live controls and the quick play
// colour family.
LivePlay QuickLive(const OutputContext& out, EffectWorld& world) {
  return {world.controls, world.live, out.settings.quick_play_colour_mode, nullptr};
}

// An ILDA file by quick play's ILDA loop: a damaged file plays the frames read before the
// damage, with a warning.
Status LoadIldaPlay(const std::string& file, const OutputContext& out, EffectWorld& world,
                    Playable& play, std::ostream& err) {
  TILDAimage image;
  const Status s = LoadIlda(file, image);
  if (image.frames.empty()) return Status::Failed(file + ": " + (s.ok() ? "no frames" : s.error));
  if (!s.ok()) err << "daved play: warning: " << file << ": " << s.error << "\n";
  play.amount = Plural(image.frames.size(), "frame");
  play.loop = std::make_unique<QuickPlayIldaLoop>(out, IldaPlayList(image), QuickLive(out, world));
  const auto interval =
      std::chrono::milliseconds(std::max(1, out.settings.ilda_frame_interval.load()));
  play.clock.emplace(std::chrono::milliseconds(100), std::chrono::milliseconds(1), interval);
  return {};
}

// A drawing: by the drawing player, or with an effect by the segment editor's drawing loop.
Status LoadDrawingPlay(const PlayRequest& request, const OutputContext& out, EffectWorld& world,
                       Playable& play, std::ostream& err) {
  Drawing drawing;
  if (Status s = LoadDrawing(request.file, drawing, 1); !s.ok()) {
    return Status::Failed(request.file + ": " + s.error);
  }
  play.amount = Plural(CountPoints(drawing), "point");
  if (request.quick) {
    play.loop = std::make_unique<QuickPlayDrawingLoop>(out, std::move(drawing),
                                                       QuickLive(out, world));
    return {};
  }
  if (request.effect.empty()) {
    play.loop = std::make_unique<DrawingPlayer>(out, std::move(drawing));
    return {};
  }
  NamedEffect effect;
  if (Status s = LoadEffect(request.effect, effect); !s.ok()) {
    return Status::Failed(request.effect + ": " + s.error);
  }
  WarnOfIgnoredLines(request.effect, effect, err);
  world.effects.publish(MakeEffectListSnapshot({effect}, 0));
  play.loop = std::make_unique<SegmentDrawingLoop>(out, std::move(drawing), world.effects,
                                                   world.state);
  play.clock.emplace(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
  return {};
}

// A frame list by the quick play II player, on its console's timers: Timer1 sets the frame tick
// after 100 ms and then every 5 ms, Timer2 takes the preview after 50 ms and then every 1 ms.
Status LoadQuickPlay2Play(const PlayRequest& request, const OutputContext& out, Playable& play) {
  FrameListPlay list;
  if (Status s = LoadFrameListPlay(request.file, out, request.hold, list); !s.ok()) {
    return s;
  }
  play.loop = std::move(list.loop);
  play.amount = Plural(list.frames, "frame");
  play.clock.emplace(std::chrono::milliseconds(100), std::chrono::milliseconds(50));
  return {};
}

int Play(const PlayRequest& request, CommandStreams io, const HeadlessMusicMaker& makeMusic) {
  const auto fail = [&](const std::string& message) {
    io.err << "daved play: " << message << "\n";
    return kExitBadInput;
  };
  if (!request.dacs.empty() && (request.simulate > 0 || !request.capture.empty())) {
    io.err << "daved play: --dac plays on laser DACs: not with --simulate or --capture\n";
    return kExitUsage;
  }
  if (request.simulate == 0 && (request.simulate_fast || !request.capture.empty())) {
    io.err << "daved play: --simulate-fast and --capture need --simulate N\n";
    return kExitUsage;
  }
  const fs::path path(request.file);
  const FileKind kind = KindOf(path);
  const bool text = !request.text.lines.empty();
  if (request.file.empty() != text) {
    io.err << "daved play: give a FILE or --text LINE..., not both\n";
    return kExitUsage;
  }
  if (!request.effect.empty() && kind != FileKind::Drawing) {
    io.err << "daved play: --effect plays an effect on a drawing (.ddr)\n";
    return kExitUsage;
  }
  const fs::path folder = ProgramFolder(request.home);
  OutputSettings settings;
  if (Status s = LoadSettings(folder, settings); !s.ok()) return fail(s.error);
  const bool quick = request.quick || kind == FileKind::Ilda || text;
  if (request.colour_mode) {
    (quick ? settings.quick_play_colour_mode : settings.segment_colour_mode) = *request.colour_mode;
  }
  if (request.colour_mode && kind == FileKind::FrameList) {
    settings.quick_play2_colour_mode = *request.colour_mode;
  }
  if (!text && kind != FileKind::Drawing && kind != FileKind::Segment && kind != FileKind::Ilda &&
      kind != FileKind::Show && kind != FileKind::FrameList) {
    return fail("only drawings (.ddr), segments (.sec), ILDA files (.ild), frame lists (.ilf) and "
                "shows (.seq) can be played");
  }
  if (request.quick && !request.effect.empty()) {
    io.err << "daved play: --quick and --effect cannot go together\n";
    return kExitUsage;
  }
  if (!request.live.empty() && request.live.size() != kLiveControlCount) {
    io.err << "daved play: --live takes the ten controls, V1,...,V10\n";
    return kExitUsage;
  }

  // Ticks counted in passes need no clock: the controllers take data at once, so the same
  // arguments give the same packets.
  const bool counted_ticks = request.tick_every > 0;
  std::unique_ptr<ControllerBus> bus;
  if (request.simulate > 0) {
    auto simulated = std::make_unique<SimulatedControllerBus>(SimulationOptions{
        .controllers = request.simulate, .paced = !request.simulate_fast && !counted_ticks});
    if (!request.capture.empty()) {
      if (Status s = simulated->StartCapture(request.capture); !s.ok()) return fail(s.error);
    }
    bus = std::move(simulated);
  } else if (!request.dacs.empty()) {
    // The DACs named, without discovery; each paces the player by its own buffer.
    std::vector<std::unique_ptr<DacFinder>> finders;
    for (const std::string& named : request.dacs) {
      std::string error;
      std::unique_ptr<DacFinder> finder = NamedDac(named, error);
      if (!finder) {
        io.err << "daved play: " << error << "\n";
        return kExitUsage;
      }
      finders.push_back(std::move(finder));
    }
    auto joined = std::make_unique<JoinedControllerBus>(nullptr, std::move(finders));
    std::map<std::string, int> rates;
    if (Status s = LoadDacMaxRates(folder, rates); !s.ok()) return fail(s.error);
    joined->SetMaxRates(std::move(rates));
    bus = std::move(joined);
  } else {
    bus = std::make_unique<UsbControllerBus>();
  }
  // Every controller found plays: the first as the current one, the others as selected.
  const std::vector<std::string> found = bus->scan();
  if (found.empty()) return fail("no laser controller found");
  OutputTargets targets;
  targets.SetCurrentController(found.front());
  std::vector<std::string> selected;
  for (std::size_t i = 1; i < found.size(); ++i) selected.push_back(ListNameOfDevice(found[i]));
  targets.SetSelectedControllers(std::move(selected));
  targets.SetMultiController(found.size() > 1);

  OutputFlags flags;
  flags.loop = request.loop;
  flags.pause = request.pause;
  flags.invert_x = request.invert_x;
  flags.invert_y = request.invert_y;
  const OutputContext out{settings, flags, targets, *bus};
  if (kind == FileKind::Show) {
    interrupted = false;
    const auto old_int = std::signal(SIGINT, OnInterrupt);
    const auto old_term = std::signal(SIGTERM, OnInterrupt);
    // Counted ticks make a capture repeat byte for byte: no music, whose clock would pace it.
    HeadlessMusic music;
    if (makeMusic && !request.no_music && request.tick_every == 0) music = makeMusic(settings);
    const int status = PlayShowFile(
        {path, folder, request.tracks, request.hold.value_or(2),
         request.colour_mode.value_or(kColourModeAuto), request.loop, request.tick_every,
         request.passes, request.seconds},
        *bus, found, settings, flags, interrupted, io, music);
    std::signal(SIGINT, old_int);
    std::signal(SIGTERM, old_term);
    return status;
  }
  EffectWorld world;
  for (std::size_t c = 0; c < request.live.size(); ++c) {
    world.controls.Set(LiveControl(c), request.live[c]);
  }
  world.controls.dot_mode = request.dots;
  Playable play;
  if (Status s = text ? LoadTextPlay(request.text, out, world.controls, world.live, play.loop,
                                    play.amount)
                 : kind == FileKind::Segment
                     ? LoadSegmentPlay(request.file, folder, out, world, play, io.err, quick)
                 : kind == FileKind::Ilda ? LoadIldaPlay(request.file, out, world, play, io.err)
                 : kind == FileKind::FrameList ? LoadQuickPlay2Play(request, out, play)
                                          : LoadDrawingPlay(request, out, world, play, io.err);
      !s.ok()) {
    return fail(s.error);
  }
  if (text) play.clock.emplace(kTextFirstTick, kTextFirstTick, kTextTickPeriod);
  PlayerLoop& player = *play.loop;
  const auto before_pass = [&](long pass) {
    if (!play.clock) return;
    if (!counted_ticks) return play.clock->BeforePass(flags);
    if ((pass + 1) % request.tick_every == 0) flags.frame_tick = true;
    flags.preview_refresh = false;  // the preview takes every frame
  };
  const bool until_interrupted = request.passes == 0 && request.seconds == 0;
  interrupted = false;
  const auto old_int = std::signal(SIGINT, OnInterrupt);
  const auto old_term = std::signal(SIGTERM, OnInterrupt);
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(request.seconds));
  long passes = 0;
  player.start();
  while (!interrupted) {
    before_pass(passes);
    if (!player.runPass()) break;
    ++passes;
    if (until_interrupted) continue;
    if (request.passes > 0 ? passes >= request.passes
                           : std::chrono::steady_clock::now() >= deadline) {
      break;
    }
  }
  player.finish();  // parks every controller, also after Ctrl+C
  std::signal(SIGINT, old_int);
  std::signal(SIGTERM, old_term);
  io.out << "played " << passes << " passes of " << play.amount << " to " << found.size()
         << (found.size() == 1 ? " controller\n" : " controllers\n");
  return kExitOk;
}

}  // namespace

CommandRunner AddPlayCommand(CLI::App& app, CommandStreams io,
                             const HeadlessMusicMaker& makeMusic) {
  auto* command = app.add_subcommand(
      "play",
      "Play a drawing, segment, ILDA file, frame list, show or text on the laser controllers (or "
      "simulated ones), without windows");
  auto request = std::make_shared<PlayRequest>();
  command->add_option("FILE", request->file, "A .ddr drawing, a .sec segment, a .ild animation, a .ilf frame list or a .seq show");
  AddTextPlayOptions(*command, request->text);
  command->add_option("--effect", request->effect,
                      "Play the drawing with this effect (.ect), as the segment editor's Play");
  command->add_option("--colour-mode", request->colour_mode,
                      "The segment player's colour mode: 0..255 a colour, 257 Auto, 258..260 "
                      "Rnd1..Rnd3")
      ->check(CLI::Range(0, 255) | CLI::Range(257, 260));
  command->add_flag("--loop", request->loop,
                    "Start the segment or ILDA animation again after its last row or frame");
  command->add_flag("--quick", request->quick,
                    "Play a drawing or segment as the quick play console does (.ild always)");
  command->add_option("--live", request->live,
                      "Quick play's ten live controls V1,...,V10 (0..255), in the console's order")
      ->delimiter(',')
      ->check(CLI::Range(0, 255));
  command->add_flag("--dots", request->dots, "Quick play's dot mode: every point blank");
  command->add_flag("--pause", request->pause, "Start paused");
  command->add_flag("--invert-x", request->invert_x, "Invert X");
  command->add_flag("--invert-y", request->invert_y, "Invert Y");
  command->add_option("--tick-every", request->tick_every,
                      "A frame tick before every Nth pass instead of the clock; pacing off")
      ->check(CLI::PositiveNumber);
  command->add_option("--home", request->home, "Program folder holding Daved.ini");
  command->add_option("--hold", request->hold,
                      "A frame list play or show: show ticks each frame is held (default 2)");
  command->add_option("--tracks", request->tracks,
                      "A show: the controller numbers of tracks 1, 2 and 3 as A,B,C (default "
                      "Daved.ini lines 45, 47 and 49)")
      ->delimiter(',')
      ->expected(3)
      ->check(CLI::Range(0, 128));
  command->add_flag("--no-music", request->no_music, "A show: play without its music");
  command->add_option("--dac", request->dacs,
                      "Play on this laser DAC, without discovery: etherdream:HOST[:PORT], "
                      "idn:HOST[:PORT] or helios:N (repeatable)")
      ->allow_extra_args(false);
  command->add_option("--simulate", request->simulate, "Play to N simulated controllers")
      ->envname("DAVED_SIMULATE")
      ->check(CLI::Range(1, 128));
  command->add_flag("--simulate-fast", request->simulate_fast,
                    "Simulated controllers take data at once instead of at their scan speed");
  command->add_option("--capture", request->capture,
                      "Append every packet to FILE, one JSON object a line");
  auto* passes = command->add_option("--passes", request->passes, "Stop after N passes")
                     ->check(CLI::PositiveNumber);
  command->add_option("--seconds", request->seconds, "Stop after S seconds")
      ->check(CLI::PositiveNumber)
      ->excludes(passes);
  return [io, request, makeMusic] { return Play(*request, io, makeMusic); };
}

}  // namespace daved
