#include "kit_test_support.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ostream>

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

class MEMORY_STREAM : public Verific::verific_stream {
 public:
  explicit MEMORY_STREAM(const std::string* text) : m_text(text) {}
  bool read(char* buffer, long long n) override {
    if (!m_text || !buffer) return false;
    const size_t left = m_text->size() - m_at;
    const size_t count = std::min(size_t(n), left);
    std::memcpy(buffer, m_text->data() + m_at, count);
    m_at += count;
    m_count = (long long)count;
    m_eof = m_at >= m_text->size();
    return true;
  }
  long long gcount() const override { return m_count; }
  bool eof() const override { return !m_text || m_eof; }
  bool fail() const override { return !m_text; }
  bool bad() const override { return !m_text; }
  void open(const char*) override {}
  bool is_open() const override { return m_text != nullptr; }
  void close() override {}
  void clear() override {}
  void seek(long long, int) override {}
  bool getline(std::string&) override { return false; }
  verific_stream& write(const char*) override { return *this; }
  bool copy_to(std::ostream& out) override {
    if (m_text) out << m_text->substr(m_at);
    return m_text != nullptr;
  }

 private:
  const std::string* m_text;
  size_t m_at = 0;
  long long m_count = 0;
  bool m_eof = false;
};

std::vector<KitMessage>& captured() {
  static std::vector<KitMessage> messages;
  return messages;
}

void capture(Verific::msg_type_t type, const char* id, Verific::linefile_type lf, const char* format, va_list args) {
  char buffer[4096];
  std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  const char* file = Verific::SourceFileTable::FileName(lf);
  captured().push_back({type, id ? id : "", buffer, file ? file : "", Verific::SourceFileTable::LineNumber(lf)});
}

}  // namespace

void SetMemoryFile(const std::string& path, const std::string& text) { files()[path] = text; }

void ClearMemoryFiles() {
  files().clear();
  opens().clear();
}

Verific::verific_stream* OpenMemoryFile(const char* path) {
  const std::string key = path ? path : "";
  ++opens()[key];
  auto found = files().find(key);
  return new MEMORY_STREAM(found == files().end() ? nullptr : &found->second);
}

unsigned MemoryFileOpens(const std::string& path) {
  auto found = opens().find(path);
  return found == opens().end() ? 0 : found->second;
}

MessageCapture::MessageCapture() {
  captured().clear();
  Verific::MessageHandler::EnableConsoleOutput(0);
  Verific::MessageHandler::RegisterMessageCallback(capture);
}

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

}  // namespace kit_test
