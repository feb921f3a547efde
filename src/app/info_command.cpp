/*
 * Implements `daved info`: it describes one file according to its kind, or, with --dacs, lists the
 * laser DACs that discovery finds. The runner builds an ordered JSON object that starts with the
 * file and its kind, lets the Describe function for that kind add its fields, and prints the
 * object either as one JSON line or through PrintText. Each Describe function fills `info` from
 * whatever its loader produced and returns the loader's status. On a failed status the runner
 * prints only the error and exits with 1, so partial fields are never shown.
 */
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "app/commands.h"
#include "app/file_kind.h"
#include "formats/drawing_file.h"
#include "formats/effect_file.h"
#include "formats/file_io.h"
#include "formats/ilda_file.h"
#include "formats/ilda_sections.h"
#include "formats/segment_file.h"
#include "formats/show_file.h"
#include "formats/text_encoding.h"
#include "output/devices/dac_options.h"
#include "output/devices/joined_controller_bus.h"

namespace daved {
namespace {

using nlohmann::ordered_json;

// Longer than the once a second the network DACs announce themselves.
constexpr auto kDacListening = std::chrono::milliseconds(1500);

// Paths and names come from disks and files made anywhere; what is printed is UTF-8.
std::string Shown(const std::filesystem::path& path) { return DecodeLine(path.native()); }

// Every string put into `info` is UTF-8 already; replacing stray bytes is the last guard, so a
// missed one can never abort the command.
std::string Dump(const ordered_json& value) {
  // -1 gives compact one-line output, and ensure_ascii false keeps UTF-8 as it is; the replace
  // handler substitutes U+FFFD for invalid bytes instead of throwing.
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json DrawingSummary(const Drawing& drawing) {
  ordered_json objects = ordered_json::array();
  // Each object's size is listed, e.g. a drawing with a 4-point and a 2-point object gives objects
  // [4, 2]; CountPoints supplies the total.
  for (const Object& object : drawing) objects.push_back(object.size());
  return {{"objects", objects}, {"points", CountPoints(drawing)}};
}

Status DescribeIlda(const std::filesystem::path& path, ordered_json& info) {
  std::string bytes;
  if (Status s = ReadWholeFile(path, bytes); !s.ok()) return s;
  // The raw bytes are read twice: ListIldaSections takes the section headers, and ParseIlda below
  // takes the frames and palettes.
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ordered_json sections = ordered_json::array();
  for (const IldaSection& s : ListIldaSections(data)) {
    sections.push_back({{"offset", s.offset}, {"format", s.format}, {"name", DecodeLine(s.name)},
                        {"company", DecodeLine(s.company)}, {"records", s.recordCount}});
  }
  TILDAimage image;
  // The parse status is returned only after the counts have been filled from whatever frames were
  // parsed.
  const Status status = ParseIlda(data, image);
  ordered_json frames = ordered_json::array();
  std::size_t points = 0;
  for (const TILDAframe& frame : image.frames) {
    frames.push_back(frame.points.size());
    points += frame.points.size();
  }
  info["sections"] = sections;
  info["frame_points"] = frames;
  info["frames"] = image.frames.size();
  info["palettes"] = image.palettes.size();
  info["points"] = points;
  return status;
}

Status DescribeDrawing(const std::filesystem::path& path, ordered_json& info) {
  Drawing drawing;
  const Status status = LoadDrawing(path, drawing, 1);
  // update merges "objects" and "points" into `info` after "file" and "kind".
  info.update(DrawingSummary(drawing));
  return status;
}

Status DescribeFrameList(const std::filesystem::path& path, ordered_json& info) {
  FrameList frames;
  const Status status = LoadFrameList(path, frames);
  ordered_json list = ordered_json::array();
  std::size_t points = 0;
  for (const Drawing& frame : frames) {
    list.push_back(DrawingSummary(frame));
    points += CountPoints(frame);
  }
  info["frames"] = list;
  info["points"] = points;
  return status;
}

Status DescribeSegment(const std::filesystem::path& path, ordered_json& info) {
  std::vector<TSectionRecord> rows;
  const Status status = LoadSegment(path, rows);
  ordered_json list = ordered_json::array();
  // Holds the sum of every row's time, accumulated in int64_t.
  int64_t duration = 0;
  for (const TSectionRecord& row : rows) {
    list.push_back({{"drawing", row.drawingNumber}, {"time", row.time}, {"effect", row.effectName},
                    {"colour_mode", row.colourMode}, {"points", CountPoints(row.drawing)}});
    duration += row.time;
  }
  info["rows"] = list;
  info["duration"] = duration;
  return status;
}

Status DescribeShow(const std::filesystem::path& path, ordered_json& info) {
  TSequence show;
  const Status status = LoadShow(path, show);
  ordered_json tracks = ordered_json::array();
  for (const auto& track : show.tracks) {
    ordered_json entries = ordered_json::array();
    for (const TSequenceRecord& entry : track) {
      entries.push_back({{"name", entry.name}, {"time", entry.time}});
    }
    tracks.push_back(entries);
  }
  info["music"] = show.music;
  info["tracks"] = tracks;
  return status;
}

Status DescribeEffect(const std::filesystem::path& path, ordered_json& info) {
  NamedEffect effect;
  const Status status = LoadEffect(path, effect);
  info["name"] = effect.name;
  info["lines"] = effect.lines;
  return status;
}

Status DescribeEffectList(const std::filesystem::path& path, ordered_json& info) {
  EffectList effects;
  const Status status = LoadEffectList(path, effects);
  ordered_json list = ordered_json::array();
  for (const NamedEffect& effect : effects) {
    list.push_back({{"name", effect.name}, {"lines", effect.lines}});
  }
  info["effects"] = list;
  return status;
}

// The plain-text form: one "key: value" line per field, lists of numbers on one line.
void PrintText(const ordered_json& info, std::ostream& out) {
  for (const auto& [key, value] : info.items()) {
    // Arrays of objects or arrays, such as the frames of a .ilf, print one indexed line per
    // element, e.g. "  0: {...}"; arrays of numbers stay on one line, e.g. "frame_points:
    // [12,40]". An empty array falls through to the last branch and prints [].
    if (value.is_array() && !value.empty() && value.front().is_structured()) {
      out << key << ":\n";
      for (std::size_t i = 0; i < value.size(); ++i) {
        out << "  " << i << ": " << Dump(value[i]) << "\n";
      }
    } else if (value.is_string()) {
      // Strings go through DecodeLine rather than Dump, so they appear without JSON quotes.
      out << key << ": " << DecodeLine(value.get<std::string>()) << "\n";
    } else {
      out << key << ": " << Dump(value) << "\n";
    }
  }
}

// What discovery finds, numbered as the windows number the devices when no USB controller is
// plugged in. The network DACs announce themselves about once a second, so it listens that long.
int ListDacs(bool json, CommandStreams io) {
  JoinedControllerBus bus(nullptr, DiscoveryFinders());
  // The wait comes before scan, so network devices announcing themselves have been heard by then.
  std::this_thread::sleep_for(kDacListening);
  ordered_json list = ordered_json::array();
  for (const std::string& device : bus.scan()) {
    list.push_back({{"device", device}, {"list_name", ListNameOfDevice(device)},
                    {"name", bus.readableName(device)}});
  }
  if (json) {
    io.out << Dump(ordered_json{{"dacs", list}}) << "\n";
    return kExitOk;
  }
  // With no devices, the text form prints a notice, while the JSON form above prints an empty
  // "dacs" list.
  if (list.empty()) io.out << "nessun DAC laser trovato\n";
  for (const auto& dac : list) {
    // Two spaces separate the list name from the readable name.
    io.out << dac["list_name"].get<std::string>() << "  " << dac["name"].get<std::string>()
           << "\n";
  }
  return kExitOk;
}

}  // namespace

CommandRunner AddInfoCommand(CLI::App& app, CommandStreams io) {
  auto* command = app.add_subcommand(
      "info", "Show what a file holds (.ild .ddr .ilf .sec .seq .ect .ecl)");
  // Each bound value lives in a shared_ptr because CLI11 writes it during parsing and the runner
  // reads it afterwards.
  auto file = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  auto dacs = std::make_shared<bool>(false);
  // FILE is not marked required so that --dacs can run alone; the runner checks for a missing FILE
  // itself.
  auto* file_option = command->add_option("FILE", *file, "The file to describe");
  command->add_flag("--json", *json, "Print one JSON object");
  command->add_flag("--dacs", *dacs,
                    "Instead of a file: list the laser DACs discovery finds (Helios on USB, "
                    "Ether Dream and IDN on the network)")
      ->excludes(file_option);
  return [io, file, json, dacs]() {
    if (*dacs) return ListDacs(*json, io);
    if (file->empty()) {
      io.err << "daved info: FILE or --dacs is required\n";
      return kExitUsage;
    }
    const std::filesystem::path path(*file);
    const FileKind kind = KindOf(path);
    // An unknown kind is refused before any file is read.
    if (kind == FileKind::Unknown) {
      io.err << "daved: " << Shown(path) << ": " << DecodeLine(UnknownKindMessage(path)) << "\n";
      return kExitBadInput;
    }
    ordered_json info = {{"file", Shown(path)}, {"kind", KindName(kind)}};
    Status status;
    switch (kind) {
      case FileKind::Ilda: status = DescribeIlda(path, info); break;
      case FileKind::Drawing: status = DescribeDrawing(path, info); break;
      case FileKind::FrameList: status = DescribeFrameList(path, info); break;
      case FileKind::Segment: status = DescribeSegment(path, info); break;
      case FileKind::Show: status = DescribeShow(path, info); break;
      case FileKind::Effect: status = DescribeEffect(path, info); break;
      case FileKind::EffectList: status = DescribeEffectList(path, info); break;
      // Listed so the switch covers every FileKind; the early return above has already handled
      // this case.
      case FileKind::Unknown: break;
    }
    // On failure nothing goes to `out`, even though `info` may already hold partial fields.
    if (!status.ok()) {
      io.err << "daved: " << Shown(path) << ": " << DecodeLine(status.error) << "\n";
      return kExitBadInput;
    }
    if (*json) {
      io.out << Dump(info) << "\n";
    } else {
      PrintText(info, io.out);
    }
    return kExitOk;
  };
}

}  // namespace daved
