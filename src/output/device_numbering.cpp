/*
 * Gives each present controller key a number from 0 to 127. Keys already numbered keep theirs, and
 * new keys take the lowest free number in bus order. Keys no longer present drop out of the stored
 * map.
 */
#include "output/device_numbering.h"

#include <array>

namespace daved {

std::vector<int> DeviceNumbering::Assign(const std::vector<std::string>& present) {
  std::map<std::string, int> kept;
  std::array<bool, kNumbers> taken{};
  for (const std::string& key : present) {
    if (const auto it = numbers_.find(key); it != numbers_.end()) {
      kept.insert(*it);
      taken[std::size_t(it->second)] = true;
    }
  }
  // New controllers in bus order, each on the lowest number still free.
  std::size_t next_free = 0;
  std::vector<int> numbers;
  for (const std::string& key : present) {
    auto it = kept.find(key);
    if (it == kept.end()) {
      while (next_free < taken.size() && taken[next_free]) ++next_free;
      // -1 once all 128 numbers are taken; a repeated key in the same scan gets the same -1.
      const int number = next_free < taken.size() ? int(next_free) : -1;
      if (number >= 0) taken[next_free] = true;
      it = kept.emplace(key, number).first;
    }
    numbers.push_back(it->second);
  }
  // Keys left at -1 are not stored, so a later scan can give them a freed number.
  std::erase_if(kept, [](const auto& entry) { return entry.second < 0; });
  numbers_ = std::move(kept);
  return numbers;
}

}  // namespace daved
