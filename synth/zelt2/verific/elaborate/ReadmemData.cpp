#include "verific/elaborate/ReadmemData.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "verific/elaborate/VeriElaborate.h"
#include "verific/util/DataFileHooks.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/PathUtil.h"
#include "verific/util/SourceFileTable.h"

namespace Verific {

namespace {

// The bits of one word of the file, least significant first, width long.
std::string word_bits(const std::string& digits, bool hex, unsigned width) {
  std::string bits;
  for (size_t k = digits.size(); k-- > 0 && bits.size() < width;) {
    const char c = char(std::tolower(static_cast<unsigned char>(digits[k])));
    if (c == '_') continue;
    const unsigned per_digit = hex ? 4 : 1;
    if (c == 'x' || c == 'z' || c == '?') {
      bits.append(per_digit, 'x');
      continue;
    }
    const unsigned value = unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
    for (unsigned b = 0; b < per_digit; ++b) bits += (value >> b) & 1 ? '1' : '0';
  }
  bits.resize(width, '0');
  return bits;
}

// Skips blanks and comments, counting lines; false at the end.
bool skip_space(const std::string& text, size_t& at, unsigned& line) {
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      line += text[at++] == '\n';
    } else if (text.compare(at, 2, "//") == 0) {
      at = text.find('\n', at);
      if (at == std::string::npos) at = text.size();
    } else if (text.compare(at, 2, "/*") == 0) {
      const size_t end = text.find("*/", at + 2);
      const size_t to = end == std::string::npos ? text.size() : end + 2;
      line += unsigned(std::count(text.begin() + long(at), text.begin() + long(to), '\n'));
      at = to;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ResolveDataFile(const std::string& name, linefile_type linefile) {
  if (PathUtil::IsAbsolute(name.c_str())) return PathUtil::AbsoluteNormalPath(name.c_str());
  const std::string here = PathUtil::AbsoluteNormalPath(name.c_str());
  if (PathUtil::IsFile(here.c_str())) return here;
  const char* source = SourceFileTable::AbsoluteFileName(linefile);
  if (!source) return here;
  const std::string directory(source, std::strrchr(source, '/') ? size_t(std::strrchr(source, '/') - source) : 0);
  const std::string beside = PathUtil::AbsoluteNormalPath((directory + "/" + name).c_str());
  return PathUtil::IsFile(beside.c_str()) ? beside : here;
}

bool ReadKitDataFile(const std::string& path, linefile_type linefile, std::string& content) {
  AddReadmemFile(path.c_str());
  FILE* file = zelt2_kit_fopen(path.c_str(), "r");
  if (!file) {
    MessageHandler::Error("VDB-1027", linefile, path.c_str());
    return false;
  }
  content.clear();
  char buffer[65536];
  for (int got; (got = zelt2_kit_fread(buffer, int(sizeof buffer), file)) > 0;) content.append(buffer, size_t(got));
  zelt2_kit_fclose(file);
  return true;
}

std::vector<READMEM_WORD> ReadmemWords(const std::string& text) {
  std::vector<READMEM_WORD> words;
  unsigned line = 1;
  for (size_t at = 0; skip_space(text, at, line);) {
    const size_t from = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text.compare(at, 2, "//") != 0 &&
           text.compare(at, 2, "/*") != 0)
      ++at;
    words.push_back({text.substr(from, at - from), line});
  }
  return words;
}

unsigned ReadmemWordBits(const std::string& word, bool hex) {
  const std::string bits = word_bits(word, hex, unsigned(word.size()) * 4);
  const size_t top = bits.find_last_not_of('0');
  return top == std::string::npos ? 0 : unsigned(top + 1);
}

bool ReadReadmemFile(const std::string& name, linefile_type linefile, bool hex, unsigned width, long long start,
                     std::vector<std::pair<long long, std::string>>& words) {
  std::string text;
  if (!ReadKitDataFile(ResolveDataFile(name, linefile), linefile, text)) return false;
  long long address = start;
  for (const READMEM_WORD& word : ReadmemWords(text)) {
    if (word.text[0] == '@') {
      address = std::strtoll(word.text.c_str() + 1, nullptr, 16);
      continue;
    }
    words.emplace_back(address++, word_bits(word.text, hex, width));
  }
  return true;
}

}  // namespace Verific
