// The VHDL engine's build script (scripts/build-ghdl.sh) on a stand-in
// source tree whose configure and make are small shell scripts, in a scratch
// cache: what names a cache entry, the paths a cache may have, entries that
// are broken, signals in the middle of a build, a failed build.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process_state.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "test_paths.h"
#include "tools/kovane_hdl_tool.h"

namespace build_ghdl_script_test {
namespace {

namespace fs = std::filesystem;

// configure writes a Makefile whose build makes a program that answers its
// version (after FAKE_BUILD_SECONDS, its process id in FAKE_BUILD_PIDS) and
// whose install puts it and a library file under the prefix.
constexpr const char* kConfigure = R"(#!/bin/sh
ghdl_version="5.0.1"
srcdir=$(dirname "$0")
[ -z "${FAKE_CONFIGURE_FAILS:-}" ] || { echo "configure: no Ada compiler"; exit 1; }
for a; do case $a in --prefix=*) prefix=${a#--prefix=};; esac; done
cat > Makefile <<MK
all:
	sh '$srcdir/src/build.sh'
install:
	mkdir -p "\$(DESTDIR)$prefix/bin" "\$(DESTDIR)$prefix/lib/ghdl/ieee"
	cp ghdl "\$(DESTDIR)$prefix/bin/ghdl"
	cp '$srcdir/src/ieee.cf' "\$(DESTDIR)$prefix/lib/ghdl/ieee/ieee.cf"
MK
)";
constexpr const char* kBuild = R"([ -z "${FAKE_BUILD_PIDS:-}" ] || echo $$ >> "$FAKE_BUILD_PIDS"
[ -z "${FAKE_BUILD_SECONDS:-}" ] || sleep "$FAKE_BUILD_SECONDS"
printf '#!/bin/sh\necho "GHDL 5.0.1 (stand-in) [test]"\n' > ghdl
chmod +x ghdl
)";

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether nobody holds the lock on the file.
bool lock_free(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

// The names in a folder that start with prefix.
std::vector<std::string> entries_starting(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  std::error_code failed;
  for (const auto& entry : fs::directory_iterator(folder, failed))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().filename().string());
  return found;
}

// A stand-in source tree, a cache and a temporary folder in one scratch folder.
struct SCRATCH {
  TEMP_DIR dir;
  std::string source = dir / "ghdl";
  std::string temporary = dir / "tmp";

  SCRATCH() {
    fs::create_directories(source + "/src");
    fs::create_directories(temporary);
    dir.write("ghdl/configure", kConfigure);
    fs::permissions(source + "/configure", fs::perms::owner_all);
    dir.write("ghdl/Makefile.in", "# the build rules\n");
    dir.write("ghdl/src/build.sh", kBuild);
    dir.write("ghdl/src/ieee.cf", "library ieee\n");
  }
  // The script with the stand-in tree and TMPDIR; environment holds the
  // cache and further settings for env (its -u NAME first).
  RUN run(const std::string& arguments = "", const std::string& environment = "KOVANE_ENGINE_CACHE=cache") const {
    return run_command("env " + environment + " KOVANE_GHDL_SOURCE='" + source + "' TMPDIR='" + temporary + "' '" +
                           std::string(ZELT2_SOURCE_DIR) + "/scripts/build-ghdl.sh' " + arguments,
                       dir.path());
  }
  std::string path() const {
    const RUN run = this->run("--path");
    return run.output.substr(0, run.output.find('\n'));
  }
};

// The last line the script printed: the program's path.
std::string program_of(const RUN& run) {
  std::string text = run.output;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

bool built(const RUN& run) { return contains(run.output, "building GHDL 5.0.1"); }

// The lock of the entry a run printed: CACHE/.ghdl-VERSION-RECIPE.lock.
std::string recipe_lock_of(const RUN& run) {
  const fs::path entry = fs::path(program_of(run)).parent_path().parent_path();
  return (entry.parent_path() / ("." + entry.filename().string() + ".lock")).string();
}

// Whether no process holds the lock of a build folder in the cache.
bool build_folders_free(const std::string& cache) {
  for (const std::string& name : entries_starting(cache, ".build-ghdl-"))
    if (name.ends_with(".lock") && !lock_free(cache + "/" + name)) return false;
  return true;
}

// The entry's name changes with every file of the tree, the build's rules
// among them, and with nothing else: a file touched but not changed keeps
// it. In a git checkout, files not committed count by their content too.
TEST(BuildGhdlScript, TheEntryChangesWithEveryFileTheBuildReads) {
  for (const bool git : {false, true}) {
    SCOPED_TRACE(git ? "git checkout" : "plain tree");
    // A checkout from elsewhere (a source archive) may come without git.
    if (git && run_command("git --version").status != 0) continue;
    SCRATCH scratch;
    if (git) {
      const RUN committed =
          run_command("git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm tree", scratch.source);
      ASSERT_EQ(committed.status, 0) << committed.output;
    }
    const std::string first = scratch.path();
    ASSERT_TRUE(first.starts_with(scratch.dir / "cache/ghdl-5.0.1-")) << first;
    // Each edit in turn; the tree is back as it was after each "same" one.
    const struct {
      const char* name;
      const char* command;
      bool changes;
    } edits[] = {
        {"a source file touched", "touch src/build.sh", false},
        {"a source file changed", "echo more >> src/ieee.cf", true},
        {"changed back", "echo 'library ieee' > src/ieee.cf", false},
        {"the build's rules changed", "echo more >> Makefile.in", true},
        {"changed back", "echo '# the build rules' > Makefile.in", false},
        {"a new file", "touch src/new.adb", true},
        {"the new file gone", "rm src/new.adb", false},
        {"a file made executable", "chmod +x src/ieee.cf", true},
        {"made plain again", "chmod -x src/ieee.cf", false},
    };
    for (const auto& edit : edits) {
      SCOPED_TRACE(edit.name);
      ASSERT_EQ(run_command(edit.command, scratch.source).status, 0);
      const std::string now = scratch.path();
      EXPECT_EQ(now != first, edit.changes) << now;
    }
    EXPECT_EQ(scratch.path(), first);
  }
}

// A cache path with a blank, a relative one, and no HOME: the engine is
// built there once, found there again, and the script leaves no build
// folder behind (make works in the temporary folder when the cache's path
// has a blank).
TEST(BuildGhdlScript, AnyCachePathBuildsOnceAndIsFoundAgain) {
  const struct {
    const char* name;
    const char* environment;
    const char* cache;  // the folder the entry must be in, under the scratch folder
  } cases[] = {
      {"a blank", "KOVANE_ENGINE_CACHE=\"$PWD/cache with blanks\"", "cache with blanks"},
      {"relative", "KOVANE_ENGINE_CACHE=rel/cache", "rel/cache"},
      {"no HOME", "-u HOME -u KOVANE_ENGINE_CACHE XDG_CACHE_HOME=\"$PWD/xdg\"", "xdg/kovane-engines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SCRATCH scratch;
    const RUN first = scratch.run("", c.environment);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(built(first)) << first.output;
    const std::string program = program_of(first);
    EXPECT_TRUE(program.starts_with(scratch.dir / c.cache + "/ghdl-5.0.1-")) << program;
    EXPECT_EQ(run_command("'" + program + "' --version").output, "GHDL 5.0.1 (stand-in) [test]\n");
    EXPECT_TRUE(fs::exists(fs::path(program).parent_path().parent_path() / "lib/ghdl/ieee/ieee.cf"));
    const RUN again = scratch.run("", c.environment);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_FALSE(built(again)) << again.output;
    EXPECT_EQ(program_of(again), program);
    EXPECT_TRUE(entries_starting(scratch.dir / c.cache, ".build-ghdl-").empty());
    EXPECT_TRUE(fs::is_empty(scratch.temporary));
  }
  // Without HOME or any cache named, the user's home folder as the system
  // knows it.
  SCRATCH scratch;
  const RUN homeless = scratch.run("--path", "-u HOME -u KOVANE_ENGINE_CACHE -u XDG_CACHE_HOME");
  EXPECT_EQ(homeless.status, 0) << homeless.output;
  EXPECT_TRUE(contains(homeless.output, "/.cache/kovane-engines/ghdl-5.0.1-")) << homeless.output;
}

// An entry whose program is cut short, answers another version, or whose
// libraries or completion mark are gone is built again, not handed out.
TEST(BuildGhdlScript, ABrokenEntryIsBuiltAgain) {
  const struct {
    const char* name;
    const char* damage;  // run in the entry's folder
  } cases[] = {
      {"program cut short", "truncate -s 10 bin/ghdl"},
      {"program of another release",
       "printf '#!/bin/sh\\necho \"GHDL 2.0.0 (Debian) [x]\"\\n' > bin/ghdl && sed -i 's/^bin.ghdl .*/bin\\/ghdl 41/' .complete"},
      {"libraries gone", "rm -r lib"},
      {"one library gone", "rm lib/ghdl/ieee/ieee.cf"},
      {"not complete", "rm .complete"},
  };
  SCRATCH scratch;
  const RUN first = scratch.run();
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string program = program_of(first);
  const std::string entry = fs::path(program).parent_path().parent_path().string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run_command(c.damage, entry).status, 0);
    const RUN again = scratch.run();
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(built(again)) << again.output;
    EXPECT_EQ(program_of(again), program);
    EXPECT_EQ(run_command("'" + program + "' --version").output, "GHDL 5.0.1 (stand-in) [test]\n");
    EXPECT_TRUE(fs::exists(entry + "/lib/ghdl/ieee/ieee.cf"));
  }
}

// A build ended by a signal: SIGTERM ends all of it and leaves nothing; a
// script killed outright frees the cache's lock at once, its build ends
// itself within seconds, and the next run removes what it left.
TEST(BuildGhdlScript, ASignalEndsTheWholeBuild) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
    SCRATCH scratch;
    const std::string cache = scratch.dir / "cache two";
    const std::string pids = scratch.dir / "pids";
    const std::string environment = "KOVANE_ENGINE_CACHE='" + cache + "' FAKE_BUILD_SECONDS=120 FAKE_BUILD_PIDS='" + pids + "'";
    // The script in the background; once its build runs, the signal.
    const RUN run = scratch.run("& script=$!; while [ ! -s '" + pids + "' ]; do sleep 0.1; done; kill -" +
                                    std::to_string(signal) + " $script; wait $script; echo \"status $?\"",
                                environment);
    EXPECT_TRUE(contains(run.output, "status " + std::to_string(128 + signal))) << run.output;
    EXPECT_TRUE(lock_free(recipe_lock_of(scratch.run("--path", environment))));
    const pid_t build = pid_t(std::stol(contents(pids)));
    EXPECT_TRUE(process_state::ends_within(build, std::chrono::seconds(30)));
    if (signal == SIGTERM) {
      EXPECT_TRUE(entries_starting(cache, ".build-ghdl-").empty());
      EXPECT_TRUE(fs::is_empty(scratch.temporary));
    }
    // Once every process of the dead build is gone, the next run removes
    // what it left, then builds.
    for (int waited = 0; !build_folders_free(cache) && waited < 100; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const RUN next = scratch.run("", "KOVANE_ENGINE_CACHE='" + cache + "'");
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_TRUE(built(next)) << next.output;
    EXPECT_TRUE(entries_starting(cache, ".build-ghdl-").empty());
    EXPECT_TRUE(fs::is_empty(scratch.temporary));
  }
}

// A build that fails keeps its log in the cache and names it; nothing else
// stays behind, and nothing counts as built.
TEST(BuildGhdlScript, AFailedBuildKeepsItsLog) {
  SCRATCH scratch;
  const RUN run = scratch.run("", "KOVANE_ENGINE_CACHE=cache FAKE_CONFIGURE_FAILS=1");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(contains(run.output, "configure: no Ada compiler")) << run.output;
  const std::vector<std::string> logs = entries_starting(scratch.dir / "cache", ".ghdl-5.0.1-");
  bool kept = false;
  for (const std::string& name : logs)
    if (name.ends_with(".failed.log")) {
      kept = true;
      EXPECT_TRUE(contains(run.output, "the whole log is " + scratch.dir / "cache/" + name)) << run.output;
      EXPECT_TRUE(contains(contents(scratch.dir / "cache/" + name), "configure: no Ada compiler"));
    }
  EXPECT_TRUE(kept);
  EXPECT_TRUE(entries_starting(scratch.dir / "cache", ".build-ghdl-").empty());
  EXPECT_TRUE(entries_starting(scratch.dir / "cache", "ghdl-").empty());
}

}  // namespace
}  // namespace build_ghdl_script_test
