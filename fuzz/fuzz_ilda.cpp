// Any bytes: the reader must stop cleanly, and what it kept must survive our writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/ilda_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  daved::TILDAimage image;
  const daved::Status status = daved::ParseIlda({data, size}, image);
  if (status.reached > size) __builtin_trap();

  // Reading our own file back gives every frame and every point as written; a frame without
  // points comes back as one blank point at the centre.
  const std::string bytes = daved::EncodeIlda(image);
  daved::TILDAimage back;
  if (!daved::ParseIlda({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, back)
           .ok()) {
    __builtin_trap();
  }
  if (back.frames.size() != image.frames.size()) __builtin_trap();
  for (std::size_t f = 0; f < image.frames.size(); ++f) {
    const auto& before = image.frames[f].points;
    const auto& after = back.frames[f].points;
    if (before.empty()) {
      if (after.size() != 1 || after[0].x != 0 || after[0].y != 0 || after[0].blank != 1) {
        __builtin_trap();
      }
      continue;
    }
    if (after.size() != before.size()) __builtin_trap();
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (after[i].x != before[i].x || after[i].y != before[i].y ||
          after[i].colour != before[i].colour || after[i].blank != before[i].blank) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
