#include "segments/play_rows.h"

#include <optional>

#include "formats/drawing_file.h"
#include "formats/integer_text.h"

namespace daved {

std::vector<TSectionRecord> BuildPlayRows(const SegmentContent& content) {
  std::vector<TSectionRecord> rows;
  rows.reserve(content.rows.size());
  for (const auto& cells : content.rows) {
    TSectionRecord row;
    row.drawingNumber = cells[0];
    row.time = ParseInt32(cells[1]).value_or(0);
    row.effectName = cells[2];
    row.colourMode = ParseInt32(cells[3]).value_or(0);
    const std::optional<int32_t> number = ParseInt32(cells[0]);
    if (number && *number >= 0 && std::size_t(*number) < content.drawings.size()) {
      // The editor's drawing texts are its own and always well formed; a damaged one keeps the
      // points read before the damage.
      (void)TextToDrawing(content.drawings[std::size_t(*number)], row.drawing);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace daved
