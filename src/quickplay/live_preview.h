#pragma once
// The quick play console's pictures: the preview of a live play (what the controllers draw,
// from a copy of the live state), the segment preview, and the small ILDA browser preview.
// The previews only read the state; they never step it.

#include <QImage>
#include <cstdint>

#include "model/ilda.h"
#include "model/point.h"
#include "output/point_pipeline.h"
#include "output/preview_board.h"
#include "quickplay/live_controls.h"

namespace daved {

struct LivePreviewOptions {
  bool ilda = false;           // the play list holds ILDA y + 128, upwards
  int32_t colour_mode = 257;   // the quick play family's
  bool dots = false;           // "Punti": a dot for every point
  TransformSettings transform;  // the output settings, invert flags included
  ColourScale colour;
  int32_t frame_number = 0;    // written at the top left when above 0
};

// The play list up to the reveal count through the live pipeline with screen coordinates
// (X = 255 - x; the move folds by 510 - phase; offsets added): pixel positions with the colour
// index chosen, what the other windows' previews draw too.
Drawing LivePreviewPoints(const Drawing& play_list, const LiveState& state,
                          const LivePreviewOptions& options);
// 256 by 256: those points in their levels, dots in dot mode, the frame number when above 0.
QImage RenderLivePreview(const Drawing& shown, const LivePreviewOptions& options);

// 256 by 256: a segment frame the player posted (controller points as laser coordinates), in
// the colour levels of `colour`, dots in dot mode, the row number at the top left.
QImage RenderSegmentPreview(const PreviewFrame& frame, const ColourScale& colour, bool dots);

// 128 by 128: one ILDA frame at ((x + 128) / 2, (128 - y) / 2), its number (index + 1) in white.
QImage RenderIldaBrowserFrame(const TILDAframe& frame, int32_t index);

}  // namespace daved
