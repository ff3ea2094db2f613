// The output files the kit writes (netlist dumps, stub files, IP-XACT
// documents) are the host's safe output files: the library owns file access.
#include <memory>

#include "host/osi/osi_output_file.h"
#include "verific/util/KitOutputFile.h"

std::ostream* Verific::OpenKitOutputFile(const char* path, std::string& reason) {
  auto file = std::make_unique<OSI_OUTPUT_FILE>(path ? path : "");
  if (file->is_open()) return file.release();
  reason = file->reason();
  return nullptr;
}

bool Verific::CloseKitOutputFile(std::ostream* stream, std::string& reason) {
  std::unique_ptr<std::ostream> owned(stream);
  auto* file = dynamic_cast<OSI_OUTPUT_FILE*>(owned.get());
  if (file && file->commit()) return true;
  reason = file ? file->reason() : std::string("no file");
  return false;
}
