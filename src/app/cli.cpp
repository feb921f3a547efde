/*
 * Parses the daved command line: window options given before any command, plus six subcommands of
 * which at most one may appear. RunCommandLine wraps both output streams in Utf8Lines, so every
 * printed line is decoded to UTF-8, then RunCommand parses. Help and version print and return
 * kExitOk, while a parse error returns kExitUsage. A parsed subcommand runs through its
 * CommandRunner, and any exception it throws becomes a message and kExitBadInput. With no
 * subcommand, the window options become StartupOptions for openWindows, or the help is printed
 * when no runner was given.
 */
#include "app/cli.h"

#include <exception>
#include <new>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/file_kind.h"
#include "app/program_folder.h"
#include "app/version.h"
#include "formats/text_encoding.h"

namespace daved {

namespace {

// The options of the windows, given before any command.
struct WindowsRequest {
  std::string home;
  std::optional<int> simulate;
  std::vector<int> simulate_numbers;
  std::string capture;
  std::string file;
};

void AddWindowsOptions(CLI::App& app, WindowsRequest& request) {
  app.add_option("--home", request.home, "Program folder holding Daved.ini and the work folders");
  // The count may also come from DAVED_SIMULATE and must lie in 0 to 128.
  app.add_option("--simulate", request.simulate,
                 "N simulated controllers in place of USB ones; 0: USB only, without the "
                 "simulated controller that stands in when none is found")
      ->envname("DAVED_SIMULATE")
      ->check(CLI::Range(0, 128));
  app.add_option("--simulate-numbers", request.simulate_numbers,
                 "Simulated controllers with these device numbers, e.g. 3,7")
      ->delimiter(',')
      ->check(CLI::Range(0, 127));
  app.add_option("--capture", request.capture,
                 "Append every packet of the simulated controllers to FILE, one JSON object a line");
  app.add_option("file", request.file,
                 "A file to open in its window (.ddr, .ilf, .ild, .sec, .seq); a running Daved "
                 "takes it instead of a second one starting")
      ->check(CLI::Validator(
          [](const std::string& file) {
            // The validator accepts a file by returning an empty string and rejects it by
            // returning the message.
            return KindOf(file) == FileKind::Unknown ? UnknownKindMessage(file) : std::string();
          },
          "FILE"));
}

StartupOptions OptionsOf(const WindowsRequest& request) {
  StartupOptions options;
  options.programFolder = ProgramFolder(request.home);
  // Device numbers win over a count: "--simulate 3 --simulate-numbers 5" gives numbers {5} and
  // ignores the 3. A count of 0 or no count gives no simulation.
  if (!request.simulate_numbers.empty()) {
    options.simulation = SimulationOptions{.numbers = request.simulate_numbers};
  } else if (request.simulate && *request.simulate > 0) {
    options.simulation = SimulationOptions{.controllers = *request.simulate};
  }
  // The optional compares equal to 0 only when --simulate 0 was given; without --simulate, usbOnly
  // stays false.
  options.usbOnly = request.simulate == 0 && request.simulate_numbers.empty();
  options.capture = request.capture;
  // The file is made absolute against the current directory.
  if (!request.file.empty()) options.openFile = std::filesystem::absolute(request.file);
  return options;
}

// Passes text on line by line, each line decoded to UTF-8 (see DecodeLine): whatever a command
// prints about a file or a path made on another system, what leaves the program is UTF-8.
class Utf8Lines : public std::streambuf {
 public:
  explicit Utf8Lines(std::ostream& target) : target_(target) {}
  Utf8Lines(const Utf8Lines&) = delete;
  Utf8Lines& operator=(const Utf8Lines&) = delete;
  // The destructor syncs, so an unfinished last line is still decoded and passed on.
  ~Utf8Lines() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    // An end-of-file flush writes nothing but reports success through not_eof.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, std::size_t(count));
    PassLines(false);
    return count;
  }
  int sync() override {
    PassLines(true);
    target_.flush();
    return 0;
  }

 private:
  // Every whole line, each decoded on its own; on a flush also the unfinished one.
  void PassLines(bool all) {
    std::size_t start = 0;
    // With pending "ab\ncd", "ab\n" is decoded and passed, start becomes 3, and "cd" waits for a
    // newline or a flush.
    for (std::size_t end = pending_.find('\n'); end != std::string::npos;
         end = pending_.find('\n', start)) {
      target_ << DecodeLine(std::string_view(pending_).substr(start, end + 1 - start));
      start = end + 1;
    }
    if (all && start < pending_.size()) {
      target_ << DecodeLine(std::string_view(pending_).substr(start));
      start = pending_.size();
    }
    pending_.erase(0, start);
  }

  std::ostream& target_;
  std::string pending_;
};

int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
               const WindowsRunner& openWindows, const HeadlessMusicMaker& makeMusic) {
  CLI::App app{"Daved: laser show program. Without a command it opens the windows.", "daved"};
  WindowsRequest windows;
  AddWindowsOptions(app, windows);
  const CommandStreams io{out, err};
  std::vector<std::pair<CLI::App*, CommandRunner>> commands;
  // Each adder is expected to add its subcommand last, so back() pairs the new subcommand with the
  // runner it returned.
  const auto add = [&](const auto& adder) {
    CommandRunner run = adder(app, io);
    commands.emplace_back(app.get_subcommands({}).back(), std::move(run));
  };
  add(AddInfoCommand);
  add(AddConvertCommand);
  add(AddRenderCommand);
  add([&](CLI::App& a, CommandStreams s) { return AddPlayCommand(a, s, makeMusic); });
  add(AddLampCommand);
  add(AddTextCommand);
  // Zero subcommands means the windows; a second one is a parse error.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", std::string("daved ") + DavedVersion());

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << "daved: " << e.what() << "\n" << "Run 'daved --help' for the commands.\n";
    return kExitUsage;
  }
  // Only the subcommand that was parsed runs, and its status is returned at once.
  for (auto& [command, run] : commands) {
    if (!command->parsed()) continue;
    // A command reports bad input itself; this is the guard that no file, however damaged,
    // ends the program with an uncaught exception instead of a message.
    try {
      return run();
    } catch (const std::bad_alloc&) {
      err << "daved: not enough memory\n";
    } catch (const std::exception& e) {
      err << "daved: " << e.what() << "\n";
    }
    // This is reached only after an exception was caught and reported.
    return kExitBadInput;
  }
  if (!openWindows) {  // a build without windows
    out << app.help();
    return kExitOk;
  }
  // --capture is checked only on the window path and needs a simulation count above 0 or device
  // numbers.
  if (!windows.capture.empty() && windows.simulate.value_or(0) == 0 &&
      windows.simulate_numbers.empty()) {
    err << "daved: --capture needs --simulate N or --simulate-numbers\n";
    return kExitUsage;
  }
  return openWindows(OptionsOf(windows));
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const WindowsRunner& openWindows, const HeadlessMusicMaker& makeMusic) {
  // The line buffers are declared before the streams that use them, so the streams are destroyed
  // first and the buffers' destructors then pass the last pending text.
  Utf8Lines outLines(out);
  Utf8Lines errLines(err);
  std::ostream utf8Out(&outLines);
  std::ostream utf8Err(&errLines);
  return RunCommand(argc, argv, utf8Out, utf8Err, openWindows, makeMusic);
}

}  // namespace daved
