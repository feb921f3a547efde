#pragma once
// The scrolling text players: a row of characters from right to left (player type 6) and a
// column of lines from bottom to top (type 8). Each pass sends one frame; the layout moves by
// the scroll step after the dwell time in frame ticks, read while playing.

#include <cstdint>

#include "output/output_sender.h"
#include "output/player_loop.h"
#include "quickplay/live_controls.h"
#include "quickplay/quick_play_loops.h"
#include "quickplay/text_scroll.h"

namespace daved {

enum class TextScrollDirection { kHorizontal, kVertical };

// What a text play reads and writes besides the output: the scroll parameters, the live state
// (the colour offset, set to 0 at the start, and the total point count), the quick play
// colour mode and dot mode, and the mailbox the preview takes each layout from.
struct TextPlay {
  const TextScrollParameters& parameters;
  LivePlay live;
  bool quick_text_width_sizing = false;
  TextLayoutMailbox* layouts = nullptr;
};

class TextScrollLoop : public PlayerLoop {
 public:
  // `items`: one object per character (horizontal, unscaled) or per line (vertical, scaled).
  TextScrollLoop(OutputContext context, TextScrollDirection direction, Drawing items,
                 TextPlay play);

  // The settings packet (and for the vertical text the colour settings packet), player running,
  // the live state's angle, phases and colour offset to 0.
  void start() override;
  // Sends the next frame. False when the text has scrolled through without the loop flag, or
  // at once for an empty text. A loop round that sent no frame (dwell 0) waits for the next
  // frame tick instead of spinning.
  bool runPass() override;
  void finish() override;

  // Where the scroll stands: the first item shown and the offset.
  std::size_t window() const { return window_; }
  int32_t offset() const { return offset_; }
  const Drawing& laid_out() const { return laid_out_; }

 private:
  enum class Stage { kWindow, kOffset, kDwell, kWaitTick };

  bool vertical() const { return direction_ == TextScrollDirection::kVertical; }
  // The first offset of a window and the test that an offset is still in it.
  int32_t FirstOffset(int32_t rows) const;
  bool OffsetInWindow(int32_t offset, int32_t rows) const;
  void EnterWindow();
  void LayOut(int32_t rows);
  void SendFrame();
  // Waits a little for the frame tick; true when it came.
  bool TakeTickOrWait();

  OutputContext context_;
  OutputSender sender_;
  PacketBuilder packet_;
  const TextScrollDirection direction_;
  Drawing items_;
  TextPlay play_;

  Drawing visible_;
  Drawing laid_out_;
  Object scratch_;
  PassSettings pass_;
  TransformCopies copies_;
  SentSettings sent_;
  ColourScale sent_colour_;

  Stage stage_ = Stage::kWindow;
  Stage after_tick_ = Stage::kWindow;  // where a wait for the tick goes on
  std::size_t window_ = 0;
  int32_t offset_ = 0;
  int32_t ticks_ = 0;
  bool sent_in_round_ = false;
  bool sent_at_offset_ = false;
};

}  // namespace daved
