#pragma once
// Text in a font turned into laser objects: one object per character, made of the character's
// outline contours, laid out in lines.
//
// The scrolling text player uses the same pieces, character by character:
//   1. open the font once with OpenGlyphSource (glyph_source.h) and keep one CharacterOutlines;
//   2. split each line with SplitLine (no byte limit for horizontal scrolling, kLineBytes for
//      vertical), which gives every character with its byte count n;
//   3. for each character: box = CharacterBox(code, wf, hf), object = *outlines.Get(character,
//      box, 4), copied before it is changed, then shifted right by NarrowShift(code, wf, sizing);
//      no thinning there;
//   4. lay the objects out itself (its own scales and offsets).
// CharacterOutlines gives the same shared object for the same character and box, so memory grows
// with the distinct characters, not with the length of the text.

#include <QStringList>
#include <QImage>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "model/point.h"
#include "text/glyph_source.h"

namespace daved {

// One character of a text line, with the bytes it counts for in the line's limit: 2 for a wide
// (East Asian) character, 1 for every other.
struct TextCharacter {
  char32_t code = 0;
  int bytes = 1;
  friend bool operator==(const TextCharacter&, const TextCharacter&) = default;
};

inline constexpr std::size_t kLineBytes = 20;

// The line's characters after NFC normalisation, as many whole characters as fit in `maxBytes`.
std::vector<TextCharacter> SplitLine(const QString& line,
                                     std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

struct GlyphBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend auto operator<=>(const GlyphBox&, const GlyphBox&) = default;
};

// The box of a character: E div wf wide (E = 180 for "w", "W", "m", "M", else 256) and
// 256 div hf high, at the origin.
GlyphBox CharacterBox(char32_t code, int widthFactor, int heightFactor);

// How far the narrow letters "i", "j", "l", "r", "t", "f", "I", "J" move right: D div wf, with
// D = 64 under width sizing and 1000 without; 0 for every other character.
int32_t NarrowShift(char32_t code, int widthFactor, bool widthSizing);

// The outline of one character as one object in `box`: each contour starts with a blank vertex,
// follows its line and spline records and closes on a copy of its first point. Every point has
// `colour` and state 0. A character without an outline gives an empty object.
Object OutlineCharacter(const GlyphSource& source, const TextCharacter& character,
                        const GlyphBox& box, uint8_t colour);

// Drops every lit point closer than `fine` to the last point kept (squared distance below
// fine², counted from the object's first point across contours). Blank points always stay, so
// no contour is joined to the next by a lit stroke. 0 keeps everything.
void ThinCharacter(Object& object, int fine);

// One shared outline object per character, box and colour, for the source it was made with.
// Not thread-safe: each thread that builds text keeps its own.
class CharacterOutlines {
 public:
  explicit CharacterOutlines(std::shared_ptr<const GlyphSource> source)
      : source_(std::move(source)) {}
  const GlyphSource& source() const { return *source_; }
  std::shared_ptr<const Object> Get(const TextCharacter& character, const GlyphBox& box,
                                    uint8_t colour);
  std::size_t size() const { return objects_.size(); }

 private:
  std::shared_ptr<const GlyphSource> source_;
  std::map<std::tuple<char32_t, int, GlyphBox, uint8_t>, std::shared_ptr<const Object>> objects_;
};

// The text window's settings of a build.
struct TextSettings {
  int width_factor = 4;    // wf, 1..20
  int height_factor = 4;   // hf, 1..20
  int letter_spacing = 4;  // 1..20
  int line_spacing = 4;    // 1..20
  int fine = 3;            // thinning distance, 0..40
  bool width_sizing = false;
  uint8_t colour = 4;
};

// True when the lines hold nothing but blanks.
bool TextIsBlank(const QStringList& lines);

// Every line, empty ones included, cut to kLineBytes: its characters outlined, thinned, the
// narrow letters shifted, then laid out at (k·256) div letter spacing across and
// (L·256) div line spacing down, scaled by 1/12 and 1/9 without width sizing.
Drawing BuildText(CharacterOutlines& outlines, const QStringList& lines,
                  const TextSettings& settings);

struct TextPreview {
  Drawing objects;
  QImage picture;  // 256 by 256, every point drawn, dark moves in the neutral colour
  std::size_t points = 0;
};

// The preview of the text window: black with nothing built when the text is blank.
TextPreview PreviewText(CharacterOutlines& outlines, const QStringList& lines,
                        const TextSettings& settings, int neutralColour);

// The objects as the drawing editor takes them: doubled to canvas coordinates, every point
// selected, an object with any point beyond 530 dropped.
Drawing ObjectsForEditor(Drawing objects);

}  // namespace daved
