// The output files the kit writes (its Verilog netlist dumps) are opened here:
// the library owns file access.
#include <fstream>

#include "verific/database/VeriWrite.h"

std::ostream* Verific::OpenKitOutputFile(const char* path) {
  auto* file = new std::ofstream(path, std::ios::out | std::ios::trunc);
  if (file->is_open()) return file;
  delete file;
  return nullptr;
}
