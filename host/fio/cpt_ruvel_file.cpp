/*
 * Wraps C stdio for input only: opening accepts only read modes and regular files, always opens in
 * binary, and records the descriptor as an input of the run.
 */
#include "host/fio/cpt_ruvel_file.h"

#include <cstring>

#include "host/osi/osi_file.h"
#include "host/osi/osi_input_files.h"

namespace {

bool is_read_mode(const char* mode) {
  // The mode must be 'r' followed only by 'b' or 't': "rb" passes, while in "r+" the '+' cuts the
  // span short.
  return mode && mode[0] == 'r' && std::strspn(mode + 1, "bt") == std::strlen(mode + 1);
}

}  // namespace

FILE* cpt_ruvel_f1(const char* path, const char* mode) {
  if (!path || !*path || !is_read_mode(mode) || !osi_is_regular_file(path)) return nullptr;
  FILE* file = std::fopen(path, "rb");
  if (file) osi_note_input_file(fileno(file), path);
  return file;
}

size_t cpt_ruvel_fread(void* buffer, size_t size, size_t count, FILE* file) {
  if (!buffer || !file) return 0;
  return std::fread(buffer, size, count, file);
}

int cpt_ruvel_f7(FILE* file) { return file ? std::fclose(file) : EOF; }
