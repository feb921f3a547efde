/*
 * Implements `daved convert`. The options fill a shared ConvertRequest, and the runner passes it
 * to Convert, which checks the combination of options and then dispatches on the file kinds of the
 * inputs and the output. A plotter input is handled first; after that come option misuse, then the
 * existence and kind of each input, then one branch per supported pair, and the first branch that
 * matches decides. Every result is an Outcome: the runner returns its exit status and prints its
 * message to the error stream only on failure.
 */
#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <ostream>

#include "app/commands.h"
#include "app/file_kind.h"
#include "convert/conversions.h"
#include "convert/converter_rules.h"
#include "convert/point_reduction.h"
#include "editor/plotter_import.h"
#include "formats/drawing_file.h"
#include "formats/ilda_file.h"
#include "segments/segment_document.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

struct ConvertRequest {
  std::vector<std::string> paths;  // inputs, then the output
  // Distance passed to ReduceDrawing for each frame; when absent, no reduction is done.
  std::optional<int> reduce;
  // A folder that also receives each frame as a drawing.
  std::optional<std::string> ddrFolder;
  std::optional<int> size;  // plotter import: "Dimensione fattore"
  std::optional<int> fine;  // plotter import: "Fine/Coarse factor"
  // Drawings into a segment: where, inserted instead of covering, a row each of this time.
  std::optional<int> at;
  // false means the drawings cover existing rows (Placement::Cover).
  bool insert = false;
  // When present, each placed drawing gets a row of this time.
  std::optional<int> time;
};

// A conversion's outcome: a bad-input message, a usage message, or success.
struct Outcome {
  int exit = kExitOk;
  std::string message;
};

Outcome BadInput(const std::string& message) { return {kExitBadInput, message}; }
Outcome Usage(const std::string& message) { return {kExitUsage, message}; }
// A writer's or reader's status, its message naming the file.
Outcome FromStatus(const Status& status, const fs::path& path) {
  // A success gives the default Outcome, exit 0 with an empty message. A failure becomes exit 1
  // with the file named in front, e.g. "out.ild: " followed by the status error.
  return status.ok() ? Outcome{} : BadInput(path.string() + ": " + status.error);
}

// An empty input list counts as all of any kind; the command's minimum of two paths keeps Convert
// from passing one.
bool AllOfKind(const std::vector<fs::path>& inputs, FileKind kind) {
  for (const fs::path& input : inputs) {
    if (KindOf(input) != kind) return false;
  }
  return true;
}

Outcome IldaToFrameListFile(const fs::path& input, const fs::path& output,
                            const ConvertRequest& request) {
  TILDAimage image;
  // A load failure stops the conversion before anything is written.
  if (Status s = LoadIlda(input, image); !s.ok()) return FromStatus(s, input);
  FrameList frames = IldaToFrames(image);
  if (request.reduce) {
    // Each frame is replaced by its reduced copy before saving, so the .ilf and the drawings in
    // the folder both hold the reduced points.
    for (Drawing& frame : frames) frame = ReduceDrawing(frame, *request.reduce);
  }
  if (Status s = SaveFrameList(output, frames); !s.ok()) return FromStatus(s, output);
  if (request.ddrFolder) {
    const fs::path folder(*request.ddrFolder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<std::string> written;
    // This runs only after the .ilf has been saved, so a failure here leaves the frame list
    // already written.
    Status s = FramesToDrawings(frames, folder, NameStem(input.filename().string()), written);
    return s.ok() ? Outcome{} : BadInput(s.error);
  }
  return {};
}

bool IsPlotterFile(const fs::path& path) {
  std::string extension = path.extension().string();
  // Bytes are lowercased through unsigned char so values above 127 never reach tolower as
  // negatives; ".PLT" matches as well as ".plt".
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".plt";
}

// A plotter file placed as the drawing editor's import places it, saved as a drawing.
Outcome PlotterToDrawing(const fs::path& input, const fs::path& output,
                         const ConvertRequest& request) {
  PlotterSettings settings;
  // value_or keeps the PlotterSettings default for any option that was not given.
  settings.size = request.size.value_or(settings.size);
  settings.fine = request.fine.value_or(settings.fine);
  Drawing drawing;
  if (Status s = ImportPlotterFile(input, settings, drawing); !s.ok()) return FromStatus(s, input);
  return FromStatus(SaveDrawing(output, drawing, kEditorScale), output);
}

Outcome Convert(const ConvertRequest& request) {
  // The option requires at least two paths, so the last is always the output and at least one
  // input remains.
  std::vector<fs::path> inputs(request.paths.begin(), request.paths.end() - 1);
  const fs::path output(request.paths.back());
  // A .plt anywhere among the inputs takes this branch, so mixing it with other kinds is reported
  // as usage rather than as an unknown conversion.
  if (std::any_of(inputs.begin(), inputs.end(), IsPlotterFile)) {
    if (inputs.size() != 1 || KindOf(output) != FileKind::Drawing) {
      return Usage("a plotter file converts alone, to a drawing: daved convert in.plt out.ddr");
    }
    if (request.reduce || request.ddrFolder) {
      return Usage("--reduce and --ddr-folder apply only to one .ild converted to .ilf");
    }
    std::error_code ec;
    if (!fs::is_regular_file(inputs.front(), ec)) {
      return BadInput(inputs.front().string() + ": no such file");
    }
    return PlotterToDrawing(inputs.front(), output, request);
  }
  // Misused options are reported as usage errors before the inputs are checked, so this happens
  // even when the files are missing.
  if (request.size || request.fine) return Usage("--size and --fine apply only to a .plt input");
  if ((request.at || request.insert || request.time) && KindOf(output) != FileKind::Segment) {
    return Usage("--at, --insert and --time apply only to drawings placed into a .sec");
  }
  // Every input must exist and have a known kind before any conversion writes output.
  for (const fs::path& input : inputs) {
    std::error_code ec;
    if (!fs::is_regular_file(input, ec)) return BadInput(input.string() + ": no such file");
    if (KindOf(input) == FileKind::Unknown) {
      return BadInput(input.string() + ": " + UnknownKindMessage(input));
    }
  }
  const FileKind to = KindOf(output);
  // Computed once because it both validates --reduce and --ddr-folder and selects the first
  // conversion branch.
  const bool ildaToFrameList =
      inputs.size() == 1 && AllOfKind(inputs, FileKind::Ilda) && to == FileKind::FrameList;
  if ((request.reduce || request.ddrFolder) && !ildaToFrameList) {
    return Usage("--reduce and --ddr-folder apply only to one .ild converted to .ilf");
  }
  // A distance of 0 is allowed; a negative distance is refused here rather than passed to
  // ReduceDrawing.
  if (request.reduce && *request.reduce < 0) return Usage("--reduce needs a distance of 0 or more");

  if (ildaToFrameList) return IldaToFrameListFile(inputs.front(), output, request);
  if (AllOfKind(inputs, FileKind::Drawing) && to == FileKind::Segment) {
    // A negative number is refused before the cast to size_t, where -1 would become a huge index.
    if (request.at && *request.at < 0) return Usage("--at needs a drawing number of 0 or more");
    SegmentPlacement placement;
    if (request.at) placement.at = std::size_t(*request.at);
    placement.placement = request.insert ? Placement::Insert : Placement::Cover;
    // The optional is copied as it is, so no row time is added when --time is absent.
    placement.time = request.time;
    const Status placed = PlaceDrawingFilesInSegment(output, inputs, placement);
    return placed.ok() ? Outcome{} : BadInput(placed.error);
  }
  if (AllOfKind(inputs, FileKind::Drawing) && to == FileKind::Ilda) {
    TILDAimage image;
    if (Status s = DrawingsToIlda(inputs, image); !s.ok()) return BadInput(s.error);
    return FromStatus(SaveIlda(output, image), output);
  }
  if (AllOfKind(inputs, FileKind::Ilda) && to == FileKind::Ilda) {
    TILDAimage merged;
    if (Status s = MergeIlda(inputs, merged); !s.ok()) return BadInput(s.error);
    return FromStatus(SaveIlda(output, merged), output);
  }
  if (AllOfKind(inputs, FileKind::Drawing) && to == FileKind::FrameList) {
    FrameList frames;
    if (Status s = DrawingsToFrameList(inputs, frames); !s.ok()) return BadInput(s.error);
    return FromStatus(SaveFrameList(output, frames), output);
  }
  // An output path whose kind is Unknown is treated as a folder that receives one drawing per
  // frame of the single frame list.
  if (inputs.size() == 1 && AllOfKind(inputs, FileKind::FrameList) && to == FileKind::Unknown) {
    FrameList frames;
    if (Status s = LoadFrameList(inputs.front(), frames); !s.ok()) return FromStatus(s, inputs.front());
    std::error_code ec;
    fs::create_directories(output, ec);
    // A folder that cannot be created stops the conversion with the system's message.
    if (ec) return BadInput(output.string() + ": " + ec.message());
    std::vector<std::string> written;
    Status s = FramesToDrawings(frames, output, NameStem(inputs.front().filename().string()), written);
    return s.ok() ? Outcome{} : BadInput(s.error);
  }
  // Reached for any pair that no branch above accepts, such as .ilf to .ild.
  return Usage(
      "cannot convert these kinds; the conversions are .ddr... to .ild or .ilf, .ild... to .ild, "
      ".ild to .ilf, .ilf to a folder of drawings, and .plt to .ddr");
}

}  // namespace

CommandRunner AddConvertCommand(CLI::App& app, CommandStreams io) {
  auto* command = app.add_subcommand(
      "convert",
      "Convert between drawings, ILDA files and frame lists: .ddr... to .ild or .ilf, .ild... "
      "to .ild (merged in order), .ild to .ilf, .ilf to a folder of numbered drawings, .plt to "
      ".ddr");
  // Held by a shared_ptr because CLI11 writes into these fields during parsing, after this
  // function returns, and the runner reads them later.
  auto request = std::make_shared<ConvertRequest>();
  command->add_option("INPUT... OUTPUT", request->paths, "Input files, then the output")
      ->required()
      ->expected(2, -1);
  command->add_option("--reduce", request->reduce,
                      "Drop points closer than T to the point before them (.ild to .ilf)");
  command->add_option("--ddr-folder", request->ddrFolder,
                      "Also write every frame as <name>_Frames_00001.ddr... here (.ild to .ilf)");
  command
      ->add_option("--size", request->size,
                   "Size factor 0..20, 20 the largest figure (.plt to .ddr; default 20)")
      ->check(CLI::Range(0, kPlotterSizeMax));
  command
      ->add_option("--fine", request->fine,
                   "Fine/coarse factor 0..40: drop points nearer than this (.plt to .ddr; "
                   "default 5)")
      ->check(CLI::Range(0, kPlotterFineMax));
  command->add_option("--at", request->at,
                      "First drawing number the drawings take (.ddr... to .sec; default after "
                      "the last drawing)");
  command->add_flag("--insert", request->insert,
                    "Insert the drawings before the one at --at instead of replacing (.sec)");
  command->add_option("--time", request->time,
                      "Add a row of this time for each drawing (.sec; effect null, colour 257)")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  // `io` holds references to the caller's streams, which must outlive this runner.
  return [io, request]() {
    const Outcome outcome = Convert(*request);
    if (outcome.exit != kExitOk) io.err << "daved: " << outcome.message << "\n";
    return outcome.exit;
  };
}

}  // namespace daved
