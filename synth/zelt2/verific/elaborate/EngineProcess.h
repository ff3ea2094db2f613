// Runs the elaboration engine as a child process: an argument vector (never a
// shell), standard input from nowhere, standard output and error captured, a
// time bound after which the child and everything it started are killed.
// Also the private directory the engine works in.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace Verific {

struct ENGINE_RUN {
  enum Outcome { NOT_FOUND, NOT_STARTED, EXITED, SIGNALLED, TIMED_OUT };
  Outcome outcome = NOT_STARTED;
  int status = 0;      // the exit status, or the signal
  std::string output;  // standard output and error, in the order written
  // It wrote the line its script ends with, its work done; it was left to
  // take itself apart (ENGINE_START ends it when it goes).
  bool work_done = false;
};

// argv[0] is the program: a path, or a name looked for on the PATH. The
// child runs in working_directory. With output_file (a kit-chosen name in
// that directory), the child's standard output goes there and only its
// standard error is captured.
ENGINE_RUN RunEngineProcess(const std::vector<std::string>& argv, const std::string& working_directory,
                            unsigned timeout_seconds, const std::string& output_file = {});

// An engine started before its script is ready: it loads while the kit
// still writes its input, then reads the script from its standard input.
// The time limit runs from Finish; an engine never finished is ended, with
// everything it started, when the object goes.
class ENGINE_START {
 public:
  // argv[0] is the program, as for RunEngineProcess.
  ENGINE_START(const std::vector<std::string>& argv, const std::string& working_directory);
  ~ENGINE_START();
  ENGINE_START(const ENGINE_START&) = delete;
  ENGINE_START& operator=(const ENGINE_START&) = delete;

  // Hands over the script and waits for the engine's end; once only. With
  // done_line (the script's last command writes it), it answers as soon as
  // the engine wrote that line on a line of its own, once it had all its
  // script: its work is done, the output holds what came before the line,
  // and the engine, no longer needed, is ended without taking itself apart.
  ENGINE_RUN Finish(std::string_view script, unsigned timeout_seconds, std::string_view done_line = {});

 private:
  ENGINE_RUN m_run;
  pid_t m_child = -1;
  int m_output = -1;  // its output's pipe
  int m_script = -1;  // its input's socket
  int m_slot = -1;    // where a signal handler finds its process group
};

// A directory only this process can use, made under the system's directory
// for temporary files, and removed with everything in it when the object
// goes (unless asked to stay, for a developer looking into the engine's run:
// the flag, or the environment variable KOVANE_ENGINE_FILES naming the
// directory the kept ones are made in).
class ENGINE_DIRECTORY {
 public:
  explicit ENGINE_DIRECTORY(bool keep = false);
  ~ENGINE_DIRECTORY();
  ENGINE_DIRECTORY(const ENGINE_DIRECTORY&) = delete;
  ENGINE_DIRECTORY& operator=(const ENGINE_DIRECTORY&) = delete;

  // False when the directory could not be made; Failure() then says where
  // and why.
  bool Made() const { return !m_path.empty(); }
  const std::string& Failure() const { return m_failure; }
  const std::string& Path() const { return m_path; }
  // The path of a file in it (names are the kit's own, never user text).
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  // Keeps it after all (a run started before the host asked for that).
  void Keep();
  bool Kept() const { return m_keep; }
  // Writes a file in it; false on failure, with the file and the system's
  // reason in failure.
  bool Write(const std::string& name, const std::string& text, std::string* failure) const;
  // Makes a symbolic link in it to target; false on failure, as Write.
  bool Link(const std::string& name, const std::string& target, std::string* failure) const;

 private:
  std::string m_path;
  std::string m_failure;
  bool m_keep;
  int m_slot = -1;  // where a signal handler finds it, or -1
};

// For a signal handler ending the process: ends the running engine's process
// group and removes the private directories in use. Async-signal-safe.
void CleanupEnginesOnSignal();

// The system's reason a file the engine wrote may have been cut short (its
// file system is full, or the process may make no larger file), or 0.
int EngineFileCutShort(const std::string& path, size_t size);

// The whole content of a file the engine wrote, or false. Only a regular
// file is read: a FIFO, a device or a link put in its place is refused
// before anything waits on it.
bool ReadWholeFile(const std::string& path, std::string& text);
// Why a file the engine wrote could not be read: "the netlist file is
// missing" or "the netlist file is not a regular file".
std::string EngineFileFault(const std::string& path);

// The whole content of a file the engine wrote, mapped for one reading (the
// netlists run to megabytes and are read once): no copy and no zeroed
// allocation. A file that cannot be mapped is read instead.
class ENGINE_FILE_TEXT {
 public:
  explicit ENGINE_FILE_TEXT(const std::string& path);
  ~ENGINE_FILE_TEXT();
  ENGINE_FILE_TEXT(const ENGINE_FILE_TEXT&) = delete;
  ENGINE_FILE_TEXT& operator=(const ENGINE_FILE_TEXT&) = delete;

  bool Ok() const { return m_ok; }
  std::string_view Text() const { return m_mapped ? std::string_view(m_mapped, m_size) : std::string_view(m_read); }

 private:
  const char* m_mapped = nullptr;
  size_t m_size = 0;
  std::string m_read;
  bool m_ok = false;
};

}  // namespace Verific
