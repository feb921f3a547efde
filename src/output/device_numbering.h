#pragma once
// Device numbers that stay with a controller while it is plugged in. The first scan numbers the
// controllers in bus order, so a show track's controller ("usb-" + number in Daved.ini) is the
// same device from run to run; during the run a controller keeps its number, so unplugging one
// never renames the others, and a controller plugged in later takes the lowest free number.

#include <map>
#include <string>
#include <vector>

namespace daved {

class DeviceNumbering {
 public:
  static constexpr int kNumbers = 128;  // ezusb-0 .. ezusb-127

  // `present`: the controllers found by a scan, in bus order, each by a key that names it for
  // as long as it stays plugged in (a replugged controller comes back under a new key). Returns
  // their numbers in the same order; -1 for a controller beyond the 128 numbers. Controllers
  // missing from `present` give their numbers up.
  std::vector<int> Assign(const std::vector<std::string>& present);

 private:
  std::map<std::string, int> numbers_;
};

}  // namespace daved
