// The output files the kit writes (netlist dumps, stub files, IP-XACT
// documents) are opened here: the library owns file access.
#include "analysis/zelt2_output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "verific/util/KitOutputFile.h"

namespace {

// A name beside the target that nothing else uses, made by creating it.
std::string create_temporary_beside(const std::string& path) {
  if (path.empty()) return {};
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

}  // namespace

ZELT2_OUTPUT_FILE::ZELT2_OUTPUT_FILE(const std::string& path) : m_path(path), m_temporary(create_temporary_beside(path)) {
  if (m_temporary.empty()) {
    setstate(std::ios::failbit);
    return;
  }
  open(m_temporary, std::ios::out | std::ios::trunc);
}

ZELT2_OUTPUT_FILE::~ZELT2_OUTPUT_FILE() {
  if (m_temporary.empty()) return;
  close();
  std::remove(m_temporary.c_str());
}

bool ZELT2_OUTPUT_FILE::commit() {
  if (m_temporary.empty() || !is_open()) return false;
  flush();
  const bool written = good();
  close();
  if (!written || fail() || std::rename(m_temporary.c_str(), m_path.c_str()) != 0) return false;
  m_temporary.clear();
  return true;
}

std::ostream* Verific::OpenKitOutputFile(const char* path) {
  auto file = std::make_unique<ZELT2_OUTPUT_FILE>(path ? path : "");
  return file->is_open() ? file.release() : nullptr;
}

bool Verific::CloseKitOutputFile(std::ostream* stream) {
  std::unique_ptr<std::ostream> owned(stream);
  auto* file = dynamic_cast<ZELT2_OUTPUT_FILE*>(owned.get());
  return file && file->commit();
}
