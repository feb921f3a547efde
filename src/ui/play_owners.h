#pragma once
// The play owner: the window whose play the output settings window's and the play window's
// play buttons repeat. Each playing window registers its play here once (and sets the owner in
// the output settings whenever it plays); a few register more: the quick play, text and quick
// play II windows take the play toggles into their own buttons, the quick play window lets the
// other Loop buttons set its own, and the music player lets every Stop end the music.

#include <array>
#include <functional>

#include "output/output_settings.h"
#include "output/output_settings_controls.h"
#include "output/player_threads.h"

namespace daved {

class PlayOwners {
 public:
  static constexpr int kCount = 6;  // kPlayOwnerQuickPlay .. kPlayOwnerQuickPlay2

  void Register(PlayOwner owner, std::function<void()> play) {
    if (InRange(owner)) plays_[owner] = std::move(play);
  }
  // The owner window's own Loop, Invert X, Invert Y and Pause buttons, set before its play is
  // repeated (owners 0, 4 and 5 have them).
  void RegisterToggles(PlayOwner owner, std::function<void(const PlayToggles&)> take) {
    if (InRange(owner)) toggles_[owner] = std::move(take);
  }
  void RegisterQuickPlayLoop(std::function<void(bool)> set) { quickPlayLoop_ = std::move(set); }
  void RegisterEndMusic(std::function<void()> end) { endMusic_ = std::move(end); }

  // The play button of the output settings and play windows: the window's toggles go into the
  // shared flags and into the owner's own buttons, then the owner plays again. False when the
  // owner has no play (none yet, or its window is not part of the program).
  bool Repeat(int32_t owner, const PlayToggles& toggles, OutputFlags& flags) const {
    if (!InRange(owner) || !plays_[owner]) return false;
    ApplyPlayToggles(toggles, flags);
    if (toggles_[owner]) toggles_[owner](toggles);
    plays_[owner]();
    return true;
  }
  // The Loop buttons of the output settings and play windows: the shared loop flag, and the
  // quick play window's own Loop button whoever owns the play.
  void SetLoop(bool on, OutputFlags& flags) const {
    flags.loop = on;
    if (quickPlayLoop_) quickPlayLoop_(on);
  }
  // Their Stop buttons: the player ends, and so does the music of a show when a music player is
  // part of the program.
  void Stop(PlayerHost& players) const {
    players.Stop();
    EndMusic();
  }
  // What every Stop and every play start does besides the player: the music ends.
  void EndMusic() const {
    if (endMusic_) endMusic_();
  }

 private:
  static bool InRange(int32_t owner) { return owner >= 0 && owner < kCount; }

  std::array<std::function<void()>, kCount> plays_;
  std::array<std::function<void(const PlayToggles&)>, kCount> toggles_;
  std::function<void(bool)> quickPlayLoop_;
  std::function<void()> endMusic_;
};

}  // namespace daved
