#include "ram/zelt2_mif_writer.h"

#include <cstring>
#include <sstream>

#include "analysis/zelt2_utility.h"
#include "host/fio/fio_file_system.h"
#include "host/fio/fio_path.h"
#include "host/gen/gen_project.h"
#include "host/gen/stl_sprintf.h"
#include "host/gen/sutil_synthesis.h"
#include "host/osi/osi_input_files.h"
#include "host/osi/osi_output_file.h"
#include "host/osi/osi_read_file.h"
#include "verific/util/Strings.h"

namespace {

constexpr const char* kBeginSignature = "-- begin_signature";
constexpr const char* kEndSignature = "-- end_signature";
// Enough alternative names for any real collision series; past it the file
// is reported as not written rather than searched for ever.
constexpr int kMaxAlternatives = 100000;

void check_entries(const ZELT2_MIF_ENTRIES& entries, unsigned width) {
  for (const char* entry : entries)
    if (!entry || std::strlen(entry) != width) zelt2_report_broken("entry && Strings::len(entry) == width", __LINE__);
}

// A name as it may stand in a file name: letters, digits, '_', '-' and '.'.
std::string file_name_safe(const char* name) {
  std::string safe = name;
  for (char& c : safe) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
    if (!keep) c = '_';
  }
  return safe;
}

// Past the signature block of the file to be written, enough of a longer
// block of another unit's file to tell its signature.
constexpr size_t kForeignSignatureRoom = size_t(64) << 10;

// What the file's signature block says; false when the file has no complete
// block. The block stands at the top, so only the start of a regular file
// is read, no further than the block to be written and some room: anything
// else (a FIFO, a device, a link to one) is no file of this RAM and must
// neither block nor grow the run.
bool read_signature(const std::string& path, size_t block_size, std::string* signature) {
  std::string text, reason;
  if (osi_read_regular_file_start(path, block_size + kForeignSignatureRoom, &text, &reason, OSI_READ_ROLE::OWN_OUTPUT) !=
      OSI_READ_RESULT::READ) {
    zelt2_kit_debug_print("%s is not read: %s", path.c_str(), reason.c_str());
    return false;
  }
  std::istringstream in(text);
  std::string line;
  bool begun = false;
  while (!begun && std::getline(in, line)) begun = line == kBeginSignature;
  if (!begun) return false;
  bool first_piece = true;
  while (std::getline(in, line)) {
    if (line == kEndSignature) return true;
    const size_t marker = line.size() >= 3 ? line.find("-- ") : std::string::npos;
    if (marker != std::string::npos) {
      line.replace(marker, 3, first_piece ? "" : ",");
      first_piece = false;
    }
    *signature += line;
  }
  return false;
}

}  // namespace

unsigned mif_depth_for_range(int high_address, int low_address) {
  const long long span = low_address < 0 ? (long long)high_address - low_address : high_address;
  unsigned long long depth = 1;
  while ((long long)depth <= span) depth *= 2;
  return unsigned(depth);
}

uint32_t mif_signature_hash(const char* unique_name) {
  uint32_t hash = 0;
  for (const char* c = unique_name; *c; ++c)
    hash ^= (hash << 5) + (hash >> 2) + uint32_t(int32_t(static_cast<signed char>(*c)));
  return hash;
}

void write_mif_text(std::ostream& out, const ZELT2_MIF_ENTRIES& entries, const char* signature, unsigned width,
                    unsigned depth, int high_address, int low_address) {
  if ((long long)entries.Size() != (long long)high_address - low_address + 1)
    zelt2_report_broken("address_index + 1 == lo_addr", __LINE__);
  // A negative address is written as address + depth; that must not land on
  // another address of the range.
  if ((long long)depth <= high_address || (low_address < 0 && (long long)depth <= (long long)high_address - low_address))
    zelt2_report_broken("depth > hi_addr - min(lo_addr, 0)", __LINE__);
  out << kBeginSignature << '\n';
  std::string pieces = signature;
  for (size_t start = 0;;) {
    const size_t comma = pieces.find(',', start);
    out << "-- " << pieces.substr(start, comma - start) << '\n';
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  out << kEndSignature << '\n';
  out << "WIDTH=" << width << ";\n";
  out << "DEPTH=" << depth << ";\n\n";
  out << (low_address < 0 ? "ADDRESS_RADIX=DEC;\n" : "ADDRESS_RADIX=UNS;\n");
  out << "DATA_RADIX=BIN;\n\nCONTENT BEGIN\n";
  long long address = high_address;
  for (size_t at = entries.Size(); at-- > 0; --address) {
    const long long written = address < 0 ? address + depth : address;
    out << '\t' << written << " :\t" << entries[at] << ";\n";
  }
  out << "END;\n";
}

namespace {

enum class WRITTEN { YES, NAME_TAKEN, NO };

// A new name is claimed by creating it whole and exclusively, so parallel
// runs never see each other's half-written files; a file of the same RAM is
// replaced whole.
WRITTEN write_whole(const std::string& path, OSI_OUTPUT_FILE::MODE mode, const std::string& content) {
  OSI_OUTPUT_FILE out(path, mode);
  if (out.is_open()) out.write(content.data(), std::streamsize(content.size()));
  if (out.commit()) return WRITTEN::YES;
  zelt2_kit_debug_print("%s", out.error().c_str());
  return out.taken() ? WRITTEN::NAME_TAKEN : WRITTEN::NO;
}

}  // namespace

char* write_mif_file(const ZELT2_MIF_ENTRIES& entries, unsigned width, unsigned depth, int high_address,
                     int low_address, const char* entity_name, const char* unique_name, unsigned ram_number) {
  if (!entity_name || !unique_name) zelt2_report_broken("entity_name && unique_name", __LINE__);
  check_entries(entries, width);
  std::ostringstream rendered;
  write_mif_text(rendered, entries, unique_name, width, depth, high_address, low_address);
  const std::string content = rendered.str();
  // Its signature block (each comma of the name a line break and "-- ")
  // bounds what is read of a file found at its place.
  const size_t block_size = std::strlen(kBeginSignature) + std::strlen(kEndSignature) + 4 * std::strlen(unique_name) + 8;
  const uint32_t hash = mif_signature_hash(unique_name);
  const std::string entity = file_name_safe(entity_name);
  const std::string directory = sutil_get_flat_mif_directory_path();
  std::string name;
  MEM_DETAIL::stl_raw_sprintf(name, "ram%u_%s_%x.hdl.mif", ram_number, entity.c_str(), hash);
  FIO_PATH candidate(directory, name);
  for (int alternative = 0, looks = 0;; ++looks) {
    if (looks > kMaxAlternatives) return nullptr;
    if (!FIO_FILE_SYSTEM::exists(candidate)) {
      const WRITTEN written = write_whole(candidate.fullpath(), OSI_OUTPUT_FILE::CREATE_NEW, content);
      if (written == WRITTEN::NAME_TAKEN) continue;  // another run made it meanwhile: look at it
      if (written == WRITTEN::NO) return nullptr;
      break;
    }
    std::string signature;
    const bool complete = read_signature(candidate.fullpath(), block_size, &signature);
    if (complete && signature == unique_name) {
      zelt2_kit_debug_print("Found existing MIF %s with the correct signature - it's safe to rewrite the file",
                            candidate.fullpath().c_str());
      if (write_whole(candidate.fullpath(), OSI_OUTPUT_FILE::REPLACE_MADE, content) != WRITTEN::YES) return nullptr;
      break;
    }
    if (!complete)
      zelt2_kit_debug_print("%s looks like a malformed MIF", candidate.fullpath().c_str());
    else
      zelt2_kit_debug_print("Target MIF %s doesn't have the correct signature (%s/%s) -- need to hunt for alternative file",
                            candidate.fullpath().c_str(), unique_name, signature.c_str());
    if (alternative == kMaxAlternatives) return nullptr;
    MEM_DETAIL::stl_raw_sprintf(name, "%s.ram%u_%s_%x_%d.hdl.mif", gen_get_db_dir_full_name().base().c_str(),
                                ram_number, entity.c_str(), hash, alternative++);
    candidate = FIO_PATH(directory, name);
  }
  const std::string path = candidate.fullpath();
  zelt2_kit_debug_print("Using %s for auto-generated MIF", path.c_str());
  // The RAM node names it: no other output of the run may replace it.
  osi_note_made_path(path);
  return Verific::Strings::Duplicate(gen_get_relative_path_if_starts_with_project_dir(path).c_str());
}

bool write_mif_to_string(std::string* text, const ZELT2_MIF_ENTRIES& entries, unsigned width, unsigned depth,
                         int high_address, int low_address, const std::string& entity_name) {
  if (entity_name.empty()) zelt2_report_broken("!entity_name.empty()", __LINE__);
  check_entries(entries, width);
  std::ostringstream out;
  write_mif_text(out, entries, entity_name.c_str(), width, depth, high_address, low_address);
  *text = out.str();
  return true;
}
