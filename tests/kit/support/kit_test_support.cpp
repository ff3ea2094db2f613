/*
 * Keeps the in-memory files, the open counts and the captured messages in function-local statics,
 * so every test in the program shares them and they exist on first use. OpenMemoryFile counts each
 * request and serves a string stream over the stored text, or over null when no text is stored for
 * the path. MessageCapture registers a callback that formats each kit message into the shared
 * list, and its queries read that list. Because all captures share one list, a new capture clears
 * it, and ending any capture unregisters the callback for all of them.
 */
#include "kit_test_support.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/util/SourceFileTable.h"

namespace kit_test {

namespace {

std::map<std::string, std::string>& files() {
  static std::map<std::string, std::string> f;
  return f;
}

std::map<std::string, unsigned>& opens() {
  static std::map<std::string, unsigned> o;
  return o;
}

std::vector<KitMessage>& captured() {
  static std::vector<KitMessage> messages;
  return messages;
}

void capture(Verific::msg_type_t type, const char* id, Verific::linefile_type lf, const char* format, va_list args) {
  char buffer[4096];
  // Text is cut at 4096 bytes including the terminator, and a null format gives empty text.
  std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  const char* file = Verific::SourceFileTable::FileName(lf);
  // Only the base name of the file is kept; the line number comes from the same linefile value.
  captured().push_back({type, id ? id : "", buffer, file ? std::filesystem::path(file).filename().string() : "",
                        Verific::SourceFileTable::LineNumber(lf)});
}

}  // namespace

// Setting a path again replaces its earlier text.
void SetMemoryFile(const std::string& path, const std::string& text) { files()[path] = text; }

void ClearMemoryFiles() {
  files().clear();
  opens().clear();
}

Verific::verific_stream* OpenMemoryFile(const char* path) {
  const std::string key = path ? path : "";
  // A request is counted even when no text is stored for the path; a null path is counted under
  // "".
  ++opens()[key];
  auto found = files().find(key);
  // An unknown path gets a stream over null, which the string-stream tests show reports fail().
  return new Verific::verific_string_stream(found == files().end() ? nullptr : &found->second);
}

unsigned MemoryFileOpens(const std::string& path) {
  auto found = opens().find(path);
  return found == opens().end() ? 0 : found->second;
}

MessageCapture::MessageCapture() {
  // Messages reported before this capture are dropped.
  captured().clear();
  Verific::MessageHandler::EnableConsoleOutput(0);
  Verific::MessageHandler::RegisterMessageCallback(capture);
}

// Console output is turned back on whatever its state was before the capture began.
MessageCapture::~MessageCapture() {
  Verific::MessageHandler::RegisterMessageCallback(nullptr);
  Verific::MessageHandler::EnableConsoleOutput(1);
}

const std::vector<KitMessage>& MessageCapture::All() const { return captured(); }

std::vector<std::string> MessageCapture::Ids() const {
  std::vector<std::string> ids;
  for (const KitMessage& m : captured()) ids.push_back(m.id);
  return ids;
}

std::vector<std::string> MessageCapture::IdsAndLines() const {
  std::vector<std::string> out;
  for (const KitMessage& m : captured()) out.push_back(m.id + "@" + std::to_string(m.line));
  return out;
}

std::vector<std::string> MessageCapture::Errors() const {
  std::vector<std::string> out;
  for (const KitMessage& m : captured())
    if (m.type == Verific::VERIFIC_ERROR) out.push_back(m.id + " " + m.text);
  return out;
}

unsigned MessageCapture::Count(const std::string& id) const {
  unsigned n = 0;
  for (const KitMessage& m : captured()) n += m.id == id;
  return n;
}

const KitMessage* MessageCapture::Find(const std::string& id) const {
  for (const KitMessage& m : captured())
    if (m.id == id) return &m;
  return nullptr;
}

void MessageCapture::Clear() { captured().clear(); }

Verific::Net* FirstRamNet(Verific::Netlist* netlist) {
  // Nets are checked in the order the netlist gives them.
  for (Verific::Net* net : netlist->Nets())
    if (net->IsRamNet()) return net;
  return nullptr;
}

}  // namespace kit_test
