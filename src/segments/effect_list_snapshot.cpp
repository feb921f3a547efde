/*
 * A published ParsedEffectList is shared through a shared_ptr to const. take therefore copies only
 * the pointer under the mutex, and the pass then reads the list with no lock held.
 */
#include "segments/effect_list_snapshot.h"

#include <utility>

#include "formats/text_encoding.h"

namespace daved {

const ParsedEffect* ParsedEffectList::find(std::string_view name) const {
  for (const Entry& entry : effects) {
    if (SameNameIgnoringCase(entry.name, name)) return &entry.effect;
  }
  return nullptr;
}

const ParsedEffect* ParsedEffectList::selectedEffect() const {
  // A selection out of range, including -1, yields null instead of an entry.
  if (selected < 0 || std::size_t(selected) >= effects.size()) return nullptr;
  return &effects[std::size_t(selected)].effect;
}

EffectListSnapshot MakeEffectListSnapshot(const EffectList& list, int32_t selected) {
  auto snapshot = std::make_shared<ParsedEffectList>();
  snapshot->effects.reserve(list.size());
  for (const NamedEffect& effect : list) {
    snapshot->effects.push_back({effect.name, ParseEffect(effect.lines)});
  }
  snapshot->selected = selected;
  return snapshot;
}

void EffectListPublisher::publish(EffectListSnapshot snapshot) {
  // Replacing null with an empty list means take never returns null.
  if (!snapshot) snapshot = std::make_shared<const ParsedEffectList>();
  std::lock_guard lock(mutex_);
  // A player still reading the old snapshot holds its own reference to it.
  std::swap(current_, snapshot);
}

EffectListSnapshot EffectListPublisher::take() const {
  std::lock_guard lock(mutex_);
  return current_;
}

}  // namespace daved
