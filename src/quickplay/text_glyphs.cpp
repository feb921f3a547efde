/*
 * Fills a text build input for the scrolling text. Its split callback turns each line into
 * character codes and byte runs, and its outline callback draws one character from the font's
 * outlines with a narrow-letter shift, or returns an empty outline when there is no font.
 */
#include "quickplay/text_glyphs.h"

#include <QString>

#include "text/text_build.h"

namespace daved {

TextBuildInput ScrollTextInput(std::shared_ptr<const GlyphSource> glyphs,
                               std::vector<std::string> lines, int32_t width_factor,
                               int32_t height_factor, bool quick_text_width_sizing) {
  TextBuildInput input;
  input.lines = std::move(lines);
  input.width_factor = width_factor;
  input.quick_text_width_sizing = quick_text_width_sizing;
  input.split = [](const std::string& line) {
    std::vector<ScrollCharacter> characters;
    for (const TextCharacter& c : SplitLine(QString::fromStdString(line))) {
      characters.push_back({c.code, c.bytes});
    }
    return characters;
  };
  if (!glyphs) {  // no font: every character without an outline, in its place
    input.outline = [](const ScrollCharacter&) { return Object{}; };
    return input;
  }
  // One outline source sits behind a shared pointer, so every copy of the outline callback draws
  // from the same one.
  auto outlines = std::make_shared<CharacterOutlines>(std::move(glyphs));
  input.outline = [outlines, width_factor, height_factor,
                   quick_text_width_sizing](const ScrollCharacter& c) {
    Object object = *outlines->Get({c.code, c.bytes},
                                   CharacterBox(c.code, width_factor, height_factor), kTextColour);
    // A zero shift leaves the outline as drawn; any other moves every point sideways by that many
    // units.
    if (const int32_t shift = NarrowShift(c.code, width_factor, quick_text_width_sizing)) {
      for (Point& p : object) p.x += shift;
    }
    return object;
  };
  return input;
}

}  // namespace daved
