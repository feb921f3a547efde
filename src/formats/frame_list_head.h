#pragma once
// The first frame of a frame list file, read without the rest: a page of the quick play II
// console shows 46 such files, and one can run to tens of megabytes.

#include <filesystem>

#include "formats/status.h"
#include "model/point.h"

namespace daved {

// Reads lines 0 to 2 of the file and no further; line 2 is the point line of frame 0. A file of
// fewer than three lines gives an empty frame. On a bad number the frame keeps the points read
// before it, and `reached` is 2 (the line, from 0). A file that cannot be opened leaves the
// frame empty and says why.
Status ReadFirstFrame(const std::filesystem::path& path, Drawing& frame);

}  // namespace daved
