// Helpers for tests of the kit's readers: source files kept in memory and
// served through the kit's stream factory, and the kit's messages captured.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "verific/util/MessageHandler.h"
#include "verific/util/VerificStream.h"

namespace Verific {
class Net;
class Netlist;
}  // namespace Verific

namespace kit_test {

// In-memory files, served by OpenMemoryFile (a kit stream factory). A path
// that is not there gives a stream that fails, as the library's factory does.
void SetMemoryFile(const std::string& path, const std::string& text);
void ClearMemoryFiles();
Verific::verific_stream* OpenMemoryFile(const char* path);
// How often the factory was asked for a path.
unsigned MemoryFileOpens(const std::string& path);

struct KitMessage {
  Verific::msg_type_t type;
  std::string id;
  std::string text;
  std::string file;  // the file's base name; empty without one
  unsigned line;
};

// Captures every message the kit reports while it lives (console output off).
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<KitMessage>& All() const;
  std::vector<std::string> Ids() const;
  // "id@line" of every message, for compact comparisons.
  std::vector<std::string> IdsAndLines() const;
  // "id text" of every error.
  std::vector<std::string> Errors() const;
  unsigned Count(const std::string& id) const;
  // The first message with the id, or null.
  const KitMessage* Find(const std::string& id) const;
  void Clear();
};

// The netlist's first RAM net, or null.
Verific::Net* FirstRamNet(Verific::Netlist* netlist);

}  // namespace kit_test
