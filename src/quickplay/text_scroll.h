#pragma once
// Scrolling text: the text window's lines turned into one laser object per character (a row
// scrolling right to left) or per line (a column scrolling bottom to top), a few of them laid
// out side by side for each scroll offset and cut where they leave the laser field, and the
// records of the laid-out set. The layout and the cut run once per offset; the frames between
// offsets resend the same laid-out set.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/point.h"
#include "output/output_sender.h"
#include "output/player_loop.h"

namespace daved {

// The scroll parameters, written by the text window's track bars at any time and read by the
// player while it plays: the step and the rows at every offset, the dwell at every dwell check,
// the rows and the height factor at every window position. Relaxed: each value stands alone.
struct TextScrollParameters {
  std::atomic<int32_t> step{5};           // 0..64, "passo di rotolamento"
  std::atomic<int32_t> dwell{2};          // 0..100 frame ticks, "tempo di permanenza"
  std::atomic<int32_t> rows{4};           // N, 1..20, "Rows or columns"
  std::atomic<int32_t> width_factor{4};   // wf, 1..20
  std::atomic<int32_t> height_factor{4};  // hf, 1..20

  int32_t Step() const { return Clamped(step, 0, 64); }
  int32_t Dwell() const { return Clamped(dwell, 0, 100); }
  int32_t Rows() const { return Clamped(rows, 1, 20); }
  int32_t WidthFactor() const { return Clamped(width_factor, 1, 20); }
  int32_t HeightFactor() const { return Clamped(height_factor, 1, 20); }

 private:
  static int32_t Clamped(const std::atomic<int32_t>& v, int32_t low, int32_t high) {
    const int32_t value = v.load(std::memory_order_relaxed);
    return value < low ? low : (value > high ? high : value);
  }
};

// Every point of a scrolling text outline has this colour index.
inline constexpr uint8_t kTextColour = 4;

// ---- Building the text items ----

// One character of a memo line: its code point and how many bytes it counts for (2 for the
// wide East Asian characters, else 1).
struct ScrollCharacter {
  char32_t code = 0;
  int bytes = 1;
};

struct TextBuildInput {
  std::vector<std::string> lines;  // the memo's lines, UTF-8
  int32_t width_factor = 4;
  bool quick_text_width_sizing = false;  // sx = sy = 1; else 1/12 and 1/9
  // The characters of one line.
  std::function<std::vector<ScrollCharacter>(const std::string& line)> split;
  // One character outlined as the text window does before its thinning, in its box (E div wf
  // by 256 div hf), every point in the text colour, a narrow letter moved right. Empty for a
  // character without an outline (a space).
  std::function<Object(const ScrollCharacter& character)> outline;
};

// Horizontal text: one object per character of all lines in order (line ends not kept), in the
// character's own box, the narrow letters shifted right. Scaled later, per window.
Drawing BuildHorizontalText(const TextBuildInput& input);
// Vertical text: one object per non-empty line, its first 20 bytes (cut between characters)
// side by side in 256 div max(wf, bytes) steps, scaled.
Drawing BuildVerticalText(const TextBuildInput& input);

// ---- Layout and cut ----

enum class TextBorder { kLeft, kRight, kTop, kBottom };

// Cuts an object where it leaves the field at one border, in place: points outside are
// dropped, a lit line that leaves is drawn up to the border, one that comes in starts with a
// dark move to the border. Points on the border count as inside for what they keep. `scratch`
// keeps its room from one call to the next.
void CutAtBorder(Object& object, TextBorder border, Object& scratch);

// The visible set of a horizontal window: copies of items first..last, x scaled by sx and y by
// sy below the top margin 128 - 128 div hf.
void ScaleHorizontalWindow(const Drawing& items, std::size_t first, std::size_t last,
                           int32_t height_factor, bool quick_text_width_sizing, Drawing& visible);

// Object i at x + (i·256) div N − offset, cut at the left and right borders.
void LayOutHorizontal(const Drawing& visible, int32_t rows, int32_t offset, Drawing& laid_out,
                      Object& scratch);
// Object i at y + (i·512) div N + offset, cut at the top and bottom borders.
void LayOutVertical(const Drawing& visible, int32_t rows, int32_t offset, Drawing& laid_out,
                    Object& scratch);

// ---- Frames ----

// What a text frame reads besides the pass settings.
struct TextFrameOptions {
  int32_t colour_mode = 257;  // the quick play family's
  int32_t colour_offset = 0;
  bool dots = false;  // every point blank
};

// The output records of the laid-out set: working coordinates (255 − x, 255 − y), the output
// transform, the colour mode with a running colour from the colour offset, the levels.
void AddTextFrame(const Drawing& laid_out, const PassSettings& pass,
                  const TextFrameOptions& options, PacketBuilder& packet);

// The laid-out set as the text preview shows it: X = x, Y = y through the output transform
// with the offsets added (the screen sees the controller picture turned), every point, each in
// the colour index the frame gives it.
Drawing TextPreviewPoints(const Drawing& laid_out, TransformSettings transform,
                          const TextFrameOptions& options);

// The laid-out set of the latest offset, from the player to the preview timer. A posted set is
// never changed again, so the reader keeps it without copying.
class TextLayoutMailbox {
 public:
  void Post(const Drawing& laid_out);
  uint64_t version() const { return version_.load(std::memory_order_acquire); }
  std::shared_ptr<const Drawing> Latest() const;
  void Clear();

 private:
  mutable std::mutex mutex_;  // held for one pointer swap per offset
  std::shared_ptr<const Drawing> latest_;
  // Bumped after the set is in place (release), so a reader that sees the new count finds it.
  std::atomic<uint64_t> version_{0};
};

}  // namespace daved
