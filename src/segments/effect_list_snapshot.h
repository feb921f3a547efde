#pragma once
// The segment's effect list as the players read it. The window edits its list on the main
// thread; after every change it publishes a new parsed snapshot, and a player takes the current
// one once per pass. A snapshot never changes, so a pass reads it without a lock while the
// window goes on editing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "formats/effect_file.h"
#include "segments/effects.h"

namespace daved {

struct ParsedEffectList {
  struct Entry {
    std::string name;
    ParsedEffect effect;
  };
  std::vector<Entry> effects;
  int32_t selected = -1;  // the list's selection; -1 for none

  // The first effect of that name, letter case ignored; nothing when there is none ("null").
  const ParsedEffect* find(std::string_view name) const;
  // The selected effect, or nothing.
  const ParsedEffect* selectedEffect() const;
};

using EffectListSnapshot = std::shared_ptr<const ParsedEffectList>;

// Parses every effect of the list once.
EffectListSnapshot MakeEffectListSnapshot(const EffectList& list, int32_t selected);

// One slot holding the latest snapshot: the window publishes, players take.
class EffectListPublisher {
 public:
  void publish(EffectListSnapshot snapshot);
  // The latest snapshot (an empty list before the first publish). The caller's copy keeps it
  // alive for its pass whatever is published meanwhile.
  EffectListSnapshot take() const;

 private:
  mutable std::mutex mutex_;  // held only to copy a pointer, once per pass
  EffectListSnapshot current_ = std::make_shared<const ParsedEffectList>();
};

}  // namespace daved
