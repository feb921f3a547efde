#pragma once
// `daved play --text LINE...`: the text window's scrolling text, headless.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "formats/status.h"
#include "output/player_loop.h"
#include "quickplay/live_controls.h"

namespace daved {

struct TextPlayOptions {
  std::vector<std::string> lines;  // empty: not a text play
  bool vertical = false;
  int32_t rows = 4;   // "Rows or columns"
  int32_t step = 5;   // "passo di rotolamento"
  int32_t dwell = 2;  // "tempo di permanenza", in frame ticks
  std::string font = "宋体";
};

// --text, --vertical, --rows, --step, --dwell and --font.
void AddTextPlayOptions(CLI::App& command, TextPlayOptions& options);

// The text console's Timer1: a first frame tick 100 ms after the start, then one every 10 ms.
inline constexpr auto kTextFirstTick = std::chrono::milliseconds(100);
inline constexpr auto kTextTickPeriod = std::chrono::milliseconds(10);

// Opens the font and makes the player of the text: type 6, or 8 with `vertical`, at the output
// settings' quick text width sizing, with quick play's live controls (dot mode) and state.
// `amount` says what plays ("4 characters", "2 lines").
Status LoadTextPlay(const TextPlayOptions& options, const OutputContext& out,
                    const LiveControls& controls, LiveState& state,
                    std::unique_ptr<PlayerLoop>& loop, std::string& amount);

}  // namespace daved
