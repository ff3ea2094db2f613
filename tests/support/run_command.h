// Runs a shell command line as a user would and collects what it prints.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct RUN {
  int status;          // the exit status; -1 when the command did not exit normally
  std::string output;  // standard output and error
};

// The command runs in dir when one is given.
inline RUN run_command(const std::string& command, const std::string& dir = "") {
  const std::string line = (dir.empty() ? "" : "cd '" + dir + "' && ") + command + " 2>&1";
  RUN result{-1, {}};
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
