#pragma once
// Runs the command line in-process, as `daved ARGS...` would, keeping what it printed, and
// reads the packets a play captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "formats/file_io.h"

namespace daved::testing {

struct CommandRun {
  int status;
  std::string out, err;
};

// `makeMusic`: the music `daved play FILE.seq` gets, as the program's main gives it.
inline CommandRun RunDavedWithMusic(std::vector<std::string> args,
                                    const HeadlessMusicMaker& makeMusic) {
  args.insert(args.begin(), "daved");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = RunCommandLine(int(argv.size()), argv.data(), out, err, {}, makeMusic);
  return {status, out.str(), err.str()};
}

inline CommandRun RunDaved(std::vector<std::string> args) {
  return RunDavedWithMusic(std::move(args), {});
}

// One packet of a `--capture` file: the controller it went to and its bytes in hex.
struct CapturedPacket {
  std::string device, hex;
};

inline std::vector<CapturedPacket> ReadCapture(const std::filesystem::path& capture) {
  std::vector<std::string> lines;
  EXPECT_TRUE(LoadLines(capture, lines).ok()) << capture;
  const auto field = [](const std::string& line, const std::string& name) {
    const std::size_t start = line.find("\"" + name + "\":\"") + name.size() + 4;
    return line.substr(start, line.find('"', start) - start);
  };
  std::vector<CapturedPacket> packets;
  for (const std::string& line : lines) packets.push_back({field(line, "device"), field(line, "hex")});
  return packets;
}

// The hex of each captured packet, whichever controller it went to.
inline std::vector<std::string> CapturedHex(const std::filesystem::path& capture) {
  std::vector<std::string> hex;
  for (const CapturedPacket& packet : ReadCapture(capture)) hex.push_back(packet.hex);
  return hex;
}

}  // namespace daved::testing
