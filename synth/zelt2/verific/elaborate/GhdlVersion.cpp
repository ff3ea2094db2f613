#include "verific/elaborate/GhdlVersion.h"

#include <array>
#include <cstdlib>
#include <set>

#include "verific/elaborate/EngineDefaults.h"
#include "verific/elaborate/EngineFlow.h"
#include "verific/util/LinePattern.h"
#include "verific/util/MessageHandler.h"

namespace Verific {

namespace {

// "GHDL 5.0.1 (tarball) [Dunoon edition]": the first line of --version.
bool read_version(const std::string& output, std::array<unsigned, 3>& version, std::string& text) {
  static const LinePattern first(R"(^GHDL (\d+)\.(\d+)\.(\d+)\S*.*$)");
  LineMatch match;
  const std::string line = output.substr(0, output.find('\n'));
  if (!first.Match(line, match)) return false;
  for (size_t i = 0; i < 3; ++i) version[i] = unsigned(std::strtoul(match[i + 1].str().c_str(), nullptr, 10));
  text = match[1].str() + "." + match[2].str() + "." + match[3].str();
  return true;
}

}  // namespace

void CheckGhdlVersion(const std::string& program) {
  static std::set<std::string> asked;
  if (program == kDefaultGhdlProgram || !asked.insert(program).second) return;
  // A program that cannot run is reported where the elaboration runs it.
  const ENGINE_RUN run = RunEngineProcess({program, "--version"}, ".", EngineTimeout());
  if (run.outcome != ENGINE_RUN::EXITED) return;
  std::array<unsigned, 3> version{};
  std::string text;
  const bool known = read_version(run.output, version, text);
  const std::array<unsigned, 3> good{kGoodGhdlVersion[0], kGoodGhdlVersion[1], kGoodGhdlVersion[2]};
  if (known && version >= good) return;
  const std::string release = known ? "GHDL " + text : "a program that names no GHDL release";
  MessageHandler::Warning("VHDL-9220", 0, program.c_str(), release.c_str());
}

}  // namespace Verific
