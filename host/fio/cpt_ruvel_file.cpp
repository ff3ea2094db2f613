#include "host/fio/cpt_ruvel_file.h"

#include <cstring>

#include "host/osi/osi_file.h"

namespace {

bool is_read_mode(const char* mode) {
  return mode && mode[0] == 'r' && std::strspn(mode + 1, "bt") == std::strlen(mode + 1);
}

}  // namespace

FILE* cpt_ruvel_f1(const char* path, const char* mode) {
  if (!path || !*path || !is_read_mode(mode) || !osi_is_regular_file(path)) return nullptr;
  return std::fopen(path, "rb");
}

size_t cpt_ruvel_fread(void* buffer, size_t size, size_t count, FILE* file) {
  if (!buffer || !file) return 0;
  return std::fread(buffer, size, count, file);
}

int cpt_ruvel_f7(FILE* file) { return file ? std::fclose(file) : EOF; }
