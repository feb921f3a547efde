// The commands of `daved` on a file of arbitrary bytes, of every kind: "info" (as text and as
// JSON), "convert" and "render". Nothing may crash or hang; the command reports bad input with
// status 1 and never misuse; everything printed is UTF-8; and the JSON of "info" always parses.
//
// Input: one byte choosing the file kind, one choosing the command, then the file's bytes.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "formats/text_encoding.h"

namespace {

namespace fs = std::filesystem;

// The input file's name holds GB18030 bytes ("中文"), as files copied from other systems do.
constexpr std::array<const char*, 8> kExtensions = {".ild", ".ddr", ".ilf", ".sec",
                                                    ".seq", ".ect", ".ecl", ".plt"};
const std::string kStem = "in\xd6\xd0\xce\xc4";

// One folder for the whole run, removed when the fuzzer exits.
class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "daved-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The command for a file of this kind: every kind has "info"; those with a conversion convert.
std::vector<std::string> Command(const fs::path& input, const std::string& extension,
                                 uint8_t choice, const fs::path& out) {
  switch (choice % 4) {
    case 0: return {"info", input.string(), "--json"};
    case 1: return {"info", input.string()};
    case 2:
      if (extension == ".ild") {
        return {"convert", input.string(), (out / "o.ilf").string(), "--reduce", "2"};
      }
      if (extension == ".ddr") {
        return {"convert", input.string(), input.string(), (out / "o.ild").string()};
      }
      if (extension == ".ilf") return {"convert", input.string(), (out / "frames").string()};
      if (extension == ".plt") {
        return {"convert", input.string(), (out / "o.ddr").string(), "--fine", "0"};
      }
      break;
    case 3:
      if (extension == ".ild" || extension == ".ddr" || extension == ".ilf") {
        return {"render", input.string(), "--png", (out / "o.png").string(), "--divisor", "4"};
      }
      break;
  }
  return {"info", input.string(), "--json"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string extension = kExtensions[data[0] % kExtensions.size()];
  static const WorkFolder work;
  const fs::path& folder = work.path();
  const fs::path input = folder / (kStem + extension);
  const fs::path out = folder / "out";
  fs::remove_all(out);
  fs::create_directories(out);
  {
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
  }

  std::vector<std::string> args = Command(input, extension, data[1], out);
  args.insert(args.begin(), "daved");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream printed, errors;
  const int status = daved::RunCommandLine(int(argv.size()), argv.data(), printed, errors);

  if (status != 0 && status != 1) __builtin_trap();
  if (!daved::IsValidUtf8(printed.str()) || !daved::IsValidUtf8(errors.str())) __builtin_trap();
  if (status == 0 && args.back() == "--json" && !nlohmann::json::accept(printed.str())) {
    __builtin_trap();
  }
  return 0;
}
