#pragma once
// The show player: a loaded show's three tracks, each on a thread of its own and a controller
// of its own (`ezusb-` + the track's device index, when that controller was found), the ticks
// the window's clock hands them, and the composite preview of the three.
//
// The window owns one for the program's life: the tracks' effect states and colour cycles
// carry from play to play. Everything here is called on the main thread; the tracks see only
// their `ShowTrackLink` and the atomics below.

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/show_file.h"
#include "output/player_threads.h"
#include "output/preview_board.h"
#include "shows/show_track_loop.h"

namespace daved {

inline constexpr int kTracksPerShow = 3;

// A show ready to play: the music text, and each track's lines with their shared content.
struct LoadedShow {
  std::string file_name;  // shown with the preview
  std::string music;
  std::array<ShowTrack, kTracksPerShow> tracks;
};

// Reads a show and its content (each distinct file once). Problems are reported as
// LoadShowForPlay reports them; what could be read still plays.
Status LoadShowToPlay(const std::filesystem::path& path,
                      const std::filesystem::path& programFolder, LoadedShow& show);

class ShowPlayer {
 public:
  // `context.targets` is not used: each track has its own.
  ShowPlayer(OutputSettings& settings, OutputFlags& flags, ControllerBus& bus);
  ~ShowPlayer();
  ShowPlayer(const ShowPlayer&) = delete;
  ShowPlayer& operator=(const ShowPlayer&) = delete;

  void SetShow(LoadedShow show) { show_ = std::move(show); }
  const LoadedShow& show() const { return show_; }

  // The loops of a new play of the loaded show: the ticks of an earlier play are dropped and
  // the tracks count as running from now, before any thread starts. The tracks of an earlier
  // play must have ended.
  std::array<std::unique_ptr<PlayerLoop>, kTracksPerShow> Begin();
  // Ends an earlier play (of any player) and starts the three tracks under `host`.
  void Start(PlayerHost& host);

  // The clock's ticks, to every track.
  void AddTicks(int64_t ticks);
  bool AnyTrackRunning() const;
  // Every track went through all its lines (no stop ended it).
  bool EndedByItself() const;

  // Track `track` (0..2) plays on `ezusb-<index>` when `found` holds that name, else nowhere.
  void SetTrackDevice(int track, int index, const std::vector<std::string>& found);
  int track_device(int track) const { return devices_[track]; }
  const OutputTargets& track_targets(int track) const { return links_[track].targets; }

  // How many ticks each frame of a frame list line is held; read by the tracks as they play.
  std::atomic<int32_t> hold{2};

  // Takes each running track's newest pass into `tracks` (a track not running is left empty)
  // and posts them together to `board`: the points summed, the show's file name. False when no
  // track posted anything new.
  bool TakePreview(std::array<Drawing, kTracksPerShow>& tracks, PreviewBoard* board);

 private:
  OutputSettings& settings_;
  OutputFlags& flags_;
  ControllerBus& bus_;
  LoadedShow show_;
  std::array<ShowTrackState, kTracksPerShow> states_;
  std::array<ShowTrackLink, kTracksPerShow> links_;
  std::array<int, kTracksPerShow> devices_{0, 0, 0};
  std::array<Drawing, kTracksPerShow> latest_;  // the last pass taken of each track
};

// A track's picture at a quarter scale: 64 by 64, from the controller points of its last pass.
QImage RenderTrackPicture(const Drawing& pass, const ColourScale& scale = {});

}  // namespace daved
