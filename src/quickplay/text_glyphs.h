#pragma once
// The scrolling text's characters and outlines from a font: the text window's split of a line
// and its outline of one character, in the character's box with the narrow-letter shift.

#include <memory>
#include <string>
#include <vector>

#include "quickplay/text_scroll.h"
#include "text/glyph_source.h"

namespace daved {

// What a text play builds from: `lines` in the font of `glyphs` with the width and height
// factors and the quick text width sizing of the play's start. One outline is made per distinct
// character, however often it comes.
TextBuildInput ScrollTextInput(std::shared_ptr<const GlyphSource> glyphs,
                               std::vector<std::string> lines, int32_t width_factor,
                               int32_t height_factor, bool quick_text_width_sizing);

}  // namespace daved
