#pragma once
// The rows a segment plays: one per row of the segment, each with its own copy of the drawing
// it names. The segment editor builds them from its grid when play starts; `daved play` from a
// segment file.

#include <vector>

#include "formats/segment_file.h"
#include "model/records.h"

namespace daved {

// One play row per row of `content`, in order. Time and colour mode are the cells' numbers, 0
// when a cell is not a decimal integer (typed into the grid by hand). A drawing number that is
// empty, not a number, negative or beyond the drawing list gives a row without drawing.
std::vector<TSectionRecord> BuildPlayRows(const SegmentContent& content);

}  // namespace daved
