/*
 * Builds the headless text player for `daved play --text`. AddTextPlayOptions fills a
 * TextPlayOptions from the command line. LoadTextPlay then opens the font, turns the lines into
 * horizontal or vertical text objects and wraps them in a CommandTextLoop. That loop keeps the
 * scroll parameters its TextScrollLoop reads, so they last as long as the loop, and it passes
 * start, runPass and finish straight through.
 */
#include "app/play_text.h"

#include "quickplay/text_glyphs.h"
#include "quickplay/text_loops.h"
#include "text/glyph_source.h"

namespace daved {
namespace {

// The text player with the scroll parameters it reads, which live as long as it.
class CommandTextLoop final : public PlayerLoop {
 public:
  // Play runs inside loop_'s initializer and fills parameters_ first. This works only because
  // parameters_ is declared before loop_ and so is already constructed.
  CommandTextLoop(const TextPlayOptions& options, const OutputContext& out, Drawing items,
                  LivePlay live, bool sizing)
      : loop_(out,
              options.vertical ? TextScrollDirection::kVertical : TextScrollDirection::kHorizontal,
              std::move(items), Play(options, live, sizing)) {}

  void start() override { loop_.start(); }
  bool runPass() override { return loop_.runPass(); }
  void finish() override { loop_.finish(); }

 private:
  // Copies rows, step and dwell into the member, so the loop reads values held by this object for
  // its whole life rather than the caller's options.
  TextPlay Play(const TextPlayOptions& options, LivePlay live, bool sizing) {
    parameters_.rows = options.rows;
    parameters_.step = options.step;
    parameters_.dwell = options.dwell;
    return {parameters_, live, sizing, nullptr};
  }

  TextScrollParameters parameters_;  // first: the loop reads it
  TextScrollLoop loop_;
};

}  // namespace

void AddTextPlayOptions(CLI::App& command, TextPlayOptions& options) {
  command.add_option("--text", options.lines,
                     "Scroll these lines as the text window's Riproduzione does, in place of FILE");
  command.add_flag("--vertical", options.vertical,
                   "Scroll the lines from bottom to top (Scorrimento verticale)");
  command.add_option("--rows", options.rows, "Rows or columns on the field (default 4)")
      ->check(CLI::Range(1, 20));
  command.add_option("--step", options.step, "Scroll step (default 5)")->check(CLI::Range(0, 64));
  command.add_option("--dwell", options.dwell, "Frame ticks at each scroll offset (default 2)")
      ->check(CLI::Range(0, 100));
  command.add_option("--font", options.font, "Font family of the text (default 宋体)");
}

Status LoadTextPlay(const TextPlayOptions& options, const OutputContext& out,
                    const LiveControls& controls, LiveState& state,
                    std::unique_ptr<PlayerLoop>& loop, std::string& amount) {
  std::shared_ptr<const GlyphSource> glyphs;
  // A font that cannot be opened returns its status before `loop` or `amount` is set.
  if (Status s = OpenGlyphSource({options.font, "", 11}, glyphs); !s.ok()) return s;
  const TextScrollParameters defaults;  // the text window's width and height factors
  // Any non-zero quick text width sizing setting turns sizing on. The same flag goes to the glyph
  // input and to the player.
  const bool sizing = out.settings.quick_text_width_sizing.load() != 0;
  const TextBuildInput input = ScrollTextInput(glyphs, options.lines, defaults.WidthFactor(),
                                               defaults.HeightFactor(), sizing);
  Drawing items = options.vertical ? BuildVerticalText(input) : BuildHorizontalText(input);
  const std::string word = options.vertical ? " line" : " character";
  // Counts the built items, not the input lines. For example, 4 horizontal items give "4
  // characters" and 1 vertical item gives "1 line".
  amount = std::to_string(items.size()) + word + (items.size() == 1 ? "" : "s");
  // The colour mode comes from quick play's output setting.
  const LivePlay live{controls, state, out.settings.quick_play_colour_mode, nullptr};
  loop = std::make_unique<CommandTextLoop>(options, out, std::move(items), live, sizing);
  return {};
}

}  // namespace daved
