// `daved text LINE... OUT.ddr`: the text window's preview objects, built headless and saved as a
// drawing.

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/commands.h"
#include "formats/drawing_file.h"
#include "formats/text_encoding.h"
#include "text/glyph_source.h"
#include "text/text_build.h"

namespace daved {
namespace {

// Shared between the option parser and the runner, so the values parsing writes are there when the
// command runs.
struct TextRequest {
  std::vector<std::string> arguments;  // the lines, then the drawing file
  FontChoice font;
  // Overwritten from `sizing` before the text is built, so this starting value does not decide the
  // result.
  TextSettings settings{.width_sizing = true};
  int sizing = 1;
  int colour = 4;
  bool json = false;
};

// The --json report: the font and its size, the reference metrics, the object count, the total
// points, and each object's point count in drawing order.
nlohmann::ordered_json Summary(const TextRequest& request, const GlyphSource& source,
                               const Drawing& objects, const std::string& file) {
  const ReferenceMetrics reference = source.Reference();
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  for (const Object& object : objects) points.push_back(object.size());
  return {{"file", file},
          {"font", request.font.family},
          {"size", request.font.pixelEm},
          {"reference", {{"ox", reference.ox}, {"bw", reference.bw}, {"bh", reference.bh}}},
          {"objects", objects.size()},
          {"points", CountPoints(objects)},
          {"object_points", points}};
}

}  // namespace

CommandRunner AddTextCommand(CLI::App& app, CommandStreams io) {
  auto* command = app.add_subcommand(
      "text", "Turn lines of text into laser outlines, as the text window's preview, and save them "
              "as a drawing (.ddr)");
  // Held by shared_ptr because CLI11 writes into it while parsing, and the returned runner keeps
  // it alive after this function returns.
  auto request = std::make_shared<TextRequest>();
  command->add_option("LINE... OUT.ddr", request->arguments, "The text lines, then the drawing to write")
      ->required()
      ->expected(2, -1);
  command->add_option("--font", request->font.family, "Font family (default 宋体)");
  command->add_option("--size", request->font.pixelEm, "Font height in pixels")
      ->check(CLI::Range(1, 2000));
  command->add_option("--wf", request->settings.width_factor, "Width factor")->check(CLI::Range(1, 20));
  command->add_option("--hf", request->settings.height_factor, "Height factor")->check(CLI::Range(1, 20));
  command->add_option("--ls", request->settings.letter_spacing, "Letter spacing")->check(CLI::Range(1, 20));
  command->add_option("--vs", request->settings.line_spacing, "Line spacing")->check(CLI::Range(1, 20));
  command->add_option("--fine", request->settings.fine, "Fine/coarse factor")->check(CLI::Range(0, 40));
  command->add_option("--sizing", request->sizing, "Width sizing: 1 full size, 0 scaled by 1/12 and 1/9")
      ->check(CLI::IsMember({0, 1}));
  command->add_option("--colour", request->colour, "Colour index of the points")->check(CLI::Range(0, 255));
  command->add_flag("--json", request->json, "Print what was built as JSON");
  return [io, request]() {
    // Decoded before the .ddr check, so the suffix is tested on the decoded name.
    const std::string file = DecodeLine(request->arguments.back());
    if (!file.ends_with(".ddr")) {
      io.err << "daved text: " << file << ": il file da scrivere deve essere un disegno .ddr\n";
      return kExitUsage;
    }
    QStringList lines;
    // The condition i + 1 < size leaves out the last argument, the drawing file. With exactly two
    // arguments, one line is read.
    for (std::size_t i = 0; i + 1 < request->arguments.size(); ++i)
      lines << QString::fromStdString(DecodeLine(request->arguments[i]));
    // The font name is decoded the same way as the lines before the font is opened.
    request->font.family = DecodeLine(request->font.family);
    // Blank text stops here, before the font is opened or any file is written.
    if (TextIsBlank(lines)) {
      io.err << "daved text: testo vuoto, nessun oggetto da salvare\n";
      return kExitBadInput;
    }
    std::shared_ptr<const GlyphSource> source;
    if (Status s = OpenGlyphSource(request->font, source); !s.ok()) {
      io.err << "daved text: " << s.error << "\n";
      return kExitBadInput;
    }
    // --sizing 0 turns width sizing off. The 0..255 check on --colour keeps the uint8_t cast in
    // range.
    request->settings.width_sizing = request->sizing != 0;
    request->settings.colour = static_cast<uint8_t>(request->colour);
    CharacterOutlines outlines(source);
    const Drawing objects = BuildText(outlines, lines, request->settings);
    if (Status s = SaveDrawing(file, objects, 1); !s.ok()) {
      io.err << "daved text: " << file << ": " << s.error << "\n";
      return kExitBadInput;
    }
    if (request->json) {
      // dump(-1) prints on one line. The replace handler substitutes invalid UTF-8, such as in a
      // font name, instead of throwing.
      io.out << Summary(*request, *source, objects, file)
                    .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
             << "\n";
    } else {
      // Without --json, one summary line gives the object and point counts.
      io.out << file << ": " << objects.size() << " oggetti, " << CountPoints(objects) << " punti\n";
    }
    return kExitOk;
  };
}

}  // namespace daved
