// What a careful user or an attacker can do to a run: engines that misbehave,
// output paths that are links, FIFOs or devices, signals in the middle of a
// run, names from a design that would lead out of the folder or out of XML.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process_state.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl_tool.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

constexpr const char* kDesign = "module top(input a, output y);\n  assign y = ~a;\nendmodule\n";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A project folder with the design, a folder of fake engines put first on
// the PATH, and a folder for the run's temporary files.
struct PROJECT {
  TEMP_DIR dir;
  std::string bin = dir / "bin";
  std::string temporary = dir / "tmp";

  PROJECT() {
    fs::create_directories(bin);
    fs::create_directories(temporary);
    dir.write("top.v", kDesign);
  }
  void engine(const std::string& script) const {
    const std::string path = dir.write("bin/yosys", "#!/bin/sh\n" + script);
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string environment(bool fake_engine) const {
    return "TMPDIR='" + temporary + "' " + (fake_engine ? "PATH='" + bin + "':\"$PATH\" " : "");
  }
  RUN run(const std::string& arguments, bool fake_engine = true) const {
    return run_command(environment(fake_engine) + tool(arguments), dir.path());
  }
  // The tool in the background (its process id in $!) and then the rest of
  // the script, all in the project folder.
  RUN run_beside(const std::string& arguments, const std::string& then) const {
    return run_command("cd '" + dir.path() + "' && { " + environment(false) + tool(arguments) + " & " + then + "; }");
  }
};

// Engines that write a 200 KB message line, close their output and hang, or
// write a netlist cut short or with absurd bit numbers fail the run with a
// message: no crash, no wait beyond the limit, nothing left in the temporary
// folder.
TEST(KovaneHdlSafety, MisbehavingEnginesFailTheRunWithAMessage) {
  // The file the engine's script (after "-q -s") asks the netlist to be written to.
  const char* kNetlistOut = "out=$(sed -n 's/^write_json //p' \"$3\" | tail -n 1)\n";
  struct CASE {
    const char* name;
    std::string script;
    const char* options;
    const char* says;
  };
  const CASE cases[] = {
      {"a 200 KB line", "printf 'ERROR: '\nhead -c 200000 /dev/zero | tr '\\0' x\necho\nexit 1\n", "",
       "xxxxxxxxxxxxxxxx"},
      {"closed output, then a hang", "exec >/dev/null 2>&1\nexec sleep 60\n", "--engine-timeout 1 ",
       "did not finish within 1 seconds"},
      {"a netlist cut short", kNetlistOut + std::string("printf '{\"modules\": {\"top\": {\"ports\": {' > \"$out\"\n"),
       "", "wrote a netlist the kit cannot read: design.json line 1 column 32"},
      {"a bit id of 10^9",
       kNetlistOut + std::string("printf '{\"modules\": {\"top\": {\"ports\": {\"a\": {\"direction\": "
                                 "\"input\", \"bits\": [1000000000]}}}}}' > \"$out\"\n"),
       "", "bit 1000000000 beyond what"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    PROJECT project;
    project.engine(c.script);
    const auto started = steady_clock::now();
    const RUN run = project.run(std::string("--top top --elaborate ") + c.options + "top.v");
    EXPECT_LT(steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(run.status, 1) << run.output.substr(0, 2000);
    EXPECT_TRUE(contains(run.output, c.says)) << run.output.substr(0, 2000);
    EXPECT_LT(run.output.size(), 20000u);
    EXPECT_TRUE(names_in(project.temporary).empty());
  }
}

// An engine that wrote its done line has done its work: the run takes its
// netlist at once and ends the engine, whatever the engine would have done
// after. A line like it without the run's own token (a message may read so,
// and a design cannot know the token) is no done line.
TEST(KovaneHdlSafety, TheDoneLineEndsTheEngineRunAndCannotBeForged) {
  // The real engine, on the PATH without the fake ones.
  const std::string real = std::string("PATH='") + std::getenv("PATH") + "' yosys \"$@\"\n";
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"a hang after the done line", real + "sleep 60\n"},
      {"a failure after the done line", real + "exit 4\n"},
      {"a forged done line first", "echo kovane_netlist_written >&2\necho kovane_netlist_written_0123456789abcdef >&2\n" + real},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PROJECT project;
    project.engine(c.script);
    const auto started = steady_clock::now();
    const RUN run = project.run("--top top --elaborate top.v");
    EXPECT_LT(steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
    EXPECT_TRUE(contains(run.output, "Elaboration succeeded: 1 netlists, 0 errors")) << run.output.substr(0, 2000);
    EXPECT_TRUE(names_in(project.temporary).empty());
  }
}

// Given as an option or as the configuration key, alike.
TEST(KovaneHdlSafety, EngineTimeoutTakesWholeSeconds) {
  for (const char* value : {"0", "-1", "x", "1.5", "86401", ""}) {
    const RUN run = run_command(tool(std::string("--engine-timeout '") + value + "' a.v"));
    EXPECT_EQ(run.status, 2) << value << run.output;
    EXPECT_TRUE(contains(run.output, "--engine-timeout expects whole seconds")) << run.output;
    const RUN set = run_command(tool(std::string("--set 'Zelt2_Engine_Timeout=") + value + "' a.v"));
    EXPECT_EQ(set.status, 2) << value << set.output;
    EXPECT_TRUE(contains(set.output, std::string("kovane_hdl: --set: Zelt2_Engine_Timeout expects whole seconds "
                                                 "from 1 to 86400, got '") + value + "'"))
        << set.output;
  }
  EXPECT_TRUE(contains(run_command(tool("--help")).output, "--engine-timeout SECONDS"));
}

// SIGTERM, SIGINT, SIGHUP or SIGQUIT while the engine runs: the engine and
// what it started end, the private folder goes, and the tool exits with
// 128 + the signal.
TEST(KovaneHdlSafety, ASignalDuringElaborationLeavesNothingBehind) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    PROJECT project;
    const std::string started = project.dir / "engine_pid";
    // The engine starts a child of its own in its group and waits for it.
    project.engine("sleep 60 &\necho $! > '" + started + ".tmp' && mv '" + started + ".tmp' '" + started +
                   "'\nwait\n");
    const std::string path = "PATH=" + project.bin + ":" + std::getenv("PATH");
    const std::string temporary = "TMPDIR=" + project.temporary;
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
      if (std::strncmp(*variable, "PATH=", 5) != 0 && std::strncmp(*variable, "TMPDIR=", 7) != 0)
        environment.push_back(*variable);
    environment.push_back(const_cast<char*>(path.c_str()));
    environment.push_back(const_cast<char*>(temporary.c_str()));
    environment.push_back(nullptr);
    const std::string top = project.dir / "top.v";
    const char* argv[] = {KOVANE_HDL_PATH, "--top", "top", "--elaborate", top.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t tool_pid = 0;
    ASSERT_EQ(posix_spawn(&tool_pid, KOVANE_HDL_PATH, nullptr, &attributes, const_cast<char**>(argv),
                          environment.data()),
              0);
    posix_spawnattr_destroy(&attributes);
    pid_t sleeper = 0;
    for (int wait = 0; wait < 3000 && !(std::ifstream(started) >> sleeper); ++wait) usleep(10000);
    ASSERT_GT(sleeper, 0) << "the engine never started";
    EXPECT_FALSE(names_in(project.temporary).empty());  // the engine's folder
    kill(tool_pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(tool_pid, &status, 0), tool_pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_TRUE(names_in(project.temporary).empty());
    EXPECT_TRUE(process_state::ends_within(sleeper, std::chrono::seconds(30))) << "the engine's child still runs";
  }
}

// The engine starts while the files are analysed; when no elaboration takes
// it over (no unit is the top, a file does not analyse), it ends with the run
// and leaves nothing behind.
TEST(KovaneHdlSafety, AnEngineNoElaborationTookEndsWithTheRun) {
  for (const char* arguments : {"--top other --elaborate top.v", "--top top --elaborate top.v bad.v"}) {
    SCOPED_TRACE(arguments);
    PROJECT project;
    project.dir.write("bad.v", "module bad(;\n");
    const std::string started = project.dir / "engine_pid";
    project.engine("echo $$ > '" + started + ".tmp' && mv '" + started + ".tmp' '" + started + "'\nexec sleep 60\n");
    const auto begun = steady_clock::now();
    const RUN run = project.run(arguments);
    EXPECT_LT(steady_clock::now() - begun, std::chrono::seconds(30));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(names_in(project.temporary).empty());
    pid_t engine = 0;
    if (!(std::ifstream(started) >> engine)) continue;  // ended before it got that far
    bool ended = false;
    for (int wait = 0; wait < 200 && !ended; ++wait, usleep(10000)) {
      std::ifstream stat("/proc/" + std::to_string(engine) + "/stat");
      const std::string state((std::istreambuf_iterator<char>(stat)), {});
      ended = state.empty() || state.find(") Z ") != std::string::npos;  // gone, or a zombie left to init
    }
    EXPECT_TRUE(ended) << "the engine still runs";
  }
}

// Output paths that are not plain files: a link someone planted (the file it
// names stays as it was, the link gives way to the output), links planted
// under the temporary names the run will try, a FIFO and a device (written
// into, never replaced).
TEST(KovaneHdlSafety, OutputTargetsAreNeverWrittenThroughOrReplaced) {
  PROJECT project;
  const TEMP_DIR& dir = project.dir;
  const std::string victim = dir.write("victim", "precious");
  fs::create_symlink(victim, dir / "link.json");
  const RUN linked = project.run("--top top --gates link.json top.v", false);
  EXPECT_EQ(linked.status, 0) << linked.output;
  EXPECT_EQ(read_file(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(dir / "link.json"));
  EXPECT_TRUE(contains(read_file(dir / "link.json"), "\"hierarchy\""));

  // The tool's first temporary names, made before it starts (exec keeps the
  // process id): it takes another name and leaves the links alone.
  const std::string wrapper = dir.write(
      "planted.sh", "#!/bin/sh\nfor n in 1 2 3; do ln -s victim planted.json.tmp$$_$n; done\nexec \"$@\"\n");
  fs::permissions(wrapper, fs::perms::owner_all);
  const RUN planted = run_command(project.environment(false) + "./planted.sh " + tool("--top top --gates planted.json top.v"),
                                  dir.path());
  EXPECT_EQ(planted.status, 0) << planted.output;
  EXPECT_EQ(read_file(victim), "precious");
  EXPECT_TRUE(contains(read_file(dir / "planted.json"), "\"hierarchy\""));

  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  const RUN fifo = project.run_beside("--top top --gates fifo top.v", "cat fifo > received; wait $!");
  EXPECT_EQ(fifo.status, 0) << fifo.output;
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(contains(read_file(dir / "received"), "\"hierarchy\""));

  const RUN device = project.run("--top top --gates /dev/null --udm-from-gates /dev/null top.v", false);
  EXPECT_EQ(device.status, 0) << device.output;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  if (fs::exists("/dev/full")) {
    const RUN full = project.run("--top top --gates /dev/full top.v", false);
    EXPECT_EQ(full.status, 1) << full.output;
    EXPECT_TRUE(contains(full.output, "not written to /dev/full: No space left on device")) << full.output;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  for (const std::string& name : names_in(dir.path())) {
    const bool planted_here = name.rfind("planted.json.tmp", 0) == 0;
    EXPECT_TRUE(planted_here || name.find(".tmp") == std::string::npos) << name;
  }
}

// The tool run in dir with TMPDIR set, its files limited to `most` bytes
// (SIGXFSZ ignored, so a write past the limit fails as on a full disk).
RUN run_with_file_limit(const std::vector<std::string>& arguments, const std::string& dir, const std::string& temporary,
                        rlim_t most) {
  std::vector<std::string> environment{"TMPDIR=" + temporary};
  for (char** each = environ; *each; ++each)
    if (std::strncmp(*each, "TMPDIR=", 7) != 0) environment.push_back(*each);
  std::vector<char*> envp, argv{const_cast<char*>(KOVANE_HDL_PATH)};
  for (std::string& each : environment) envp.push_back(each.data());
  for (const std::string& each : arguments) argv.push_back(const_cast<char*>(each.c_str()));
  envp.push_back(nullptr);
  argv.push_back(nullptr);
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {-1, "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    const struct rlimit limit{most, most};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || chdir(dir.c_str()) != 0) _exit(127);
    signal(SIGXFSZ, SIG_IGN);
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  RUN result{-1, {}};
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, size_t(got));
  close(pipe_ends[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// A full TMPDIR (here: files limited to 1 KiB, which the engine's netlist
// outgrows) fails the run with the write that failed and the system's reason,
// and leaves nothing behind.
TEST(KovaneHdlSafety, AFullTemporaryFolderIsAWriteFailure) {
  PROJECT project;
  const RUN run = run_with_file_limit({"--top", "top", "--gates", "gates.json", "top.v"}, project.dir.path(),
                                      project.temporary, 1024);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(contains(run.output, "cannot write " + project.temporary + "/kovane_elab_")) << run.output;
  EXPECT_TRUE(contains(run.output, ": File too large")) << run.output;
  EXPECT_TRUE(names_in(project.temporary).empty());
  EXPECT_FALSE(fs::exists(project.dir / "gates.json"));
}

// A run ended by SIGTERM at any moment of --udm-from-gates leaves the earlier
// file whole (or the new one whole) and no temporary file.
TEST(KovaneHdlSafety, AKilledRunLeavesTheEarlierOutputWhole) {
  PROJECT project;
  const std::string out = project.dir.write("udm.json", "earlier");
  for (const char* delay : {"0.05", "0.2", "0.4", "0.8"}) {
    SCOPED_TRACE(delay);
    const RUN run = project.run_beside("--top top --udm-from-gates udm.json top.v",
                                       std::string("sleep ") + delay + "; kill -TERM $! 2>/dev/null; wait $!");
    EXPECT_TRUE(run.status == 143 || run.status == 0) << run.output;
    const std::string text = read_file(out);
    EXPECT_TRUE(text == "earlier" || (text.front() == '{' && contains(text, "\"modules\""))) << text.substr(0, 200);
    for (const std::string& name : names_in(project.dir.path())) EXPECT_EQ(name.find(".tmp"), std::string::npos);
    EXPECT_TRUE(names_in(project.temporary).empty());
  }
}

// A top named "\../../x " names the IP instance report: it stays in the
// working directory.
TEST(KovaneHdlSafety, TheIpReportOfAnyTopNameStaysInTheWorkingDirectory) {
  PROJECT project;
  const std::string work = project.dir / "a/b";
  fs::create_directories(work);
  std::ofstream(work + "/x.v") << "module \\../../x  (input a, output y);\n  assign y = a;\nendmodule\n";
  const RUN run = run_command(project.environment(false) + tool("--top ../../x --quick-elab x.v"), work);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "IP instance report: .._.._x_tile_ip_instances.json")) << run.output;
  EXPECT_TRUE(fs::exists(work + "/.._.._x_tile_ip_instances.json")) << run.output;
  EXPECT_EQ(names_in(project.dir.path()), (std::vector<std::string>{"a", "bin", "tmp", "top.v"}));
  EXPECT_EQ(names_in(project.dir / "a"), std::vector<std::string>{"b"});
}

// File names with control characters and Latin-1 bytes reach the XML as
// legal characters: the documents parse.
TEST(KovaneHdlSafety, XmlOfFileNamesWithAnyBytesIsWellFormed) {
  PROJECT project;
  const std::string name = "m\x01\xe9";
  project.dir.write(name + ".v", "module m(input a, output y);\n  assign y = a;\nendmodule\n");
  const RUN run = project.run("--ipxact --port-xml ports.xml '" + name + ".v'", false);
  for (const std::string& xml : {project.dir / (name + ".v.xml"), project.dir / "ports.xml"}) {
    SCOPED_TRACE(xml);
    const std::string text = read_file(xml);
    ASSERT_FALSE(text.empty()) << run.output;
    EXPECT_FALSE(contains(text, "&#1;"));
    EXPECT_FALSE(contains(text, "\x01"));
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str())) << text;
    EXPECT_TRUE(contains(text, "m\u2401\ufffd.v")) << text;
  }
}

TEST(KovaneHdlSafety, AStubOfAPathNoInstanceHasFailsTheRun) {
  PROJECT project;
  const RUN run = project.run("--top top --stub p1=no_such_instance top.v", false);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(contains(run.output, "13224")) << run.output;
}

}  // namespace
