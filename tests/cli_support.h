#pragma once
// Runs the command line in-process, as `daved ARGS...` would, keeping what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"

namespace daved::testing {

struct CommandRun {
  int status;
  std::string out, err;
};

// `makeMusic`: the music `daved play FILE.seq` gets, as the program's main gives it.
inline CommandRun RunDaved(std::vector<std::string> args,
                           const HeadlessMusicMaker& makeMusic = {}) {
  args.insert(args.begin(), "daved");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = RunCommandLine(int(argv.size()), argv.data(), out, err, {}, makeMusic);
  return {status, out.str(), err.str()};
}

}  // namespace daved::testing
