#include "host/cfg/cfg.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "host/gen/gen_string.h"
#include "host/osi/osi_read_file.h"

namespace {

// Keys are stored in lower case and looked up as passed when they hold no
// capital: the library reads some keys for every file it analyses.
struct KEY_HASH {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};

std::atomic<unsigned> generation{0};

struct STORE {
  bool loaded = false;
  std::unordered_map<std::string, std::string, KEY_HASH, std::equal_to<>> values;
};

STORE& store() {
  static STORE s;
  return s;
}

std::string trim(const std::string& text) { return gen_remove_leading_and_trailing_white_spaces(text); }

std::string lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A file that is not there sets nothing; one that cannot be read whole (a
// device, a FIFO, one past the limit) is named and left out.
void load_file(STORE& s) {
  const char* named = std::getenv("KOVANE_INI");
  const std::string path = named && *named ? named : "kovane.ini";
  std::string text, reason;
  const OSI_READ_RESULT read = osi_read_regular_file(path, OSI_NAMED_FILE_LIMIT, &text, &reason);
  if (read == OSI_READ_RESULT::CANNOT_OPEN && errno == ENOENT) return;
  if (read != OSI_READ_RESULT::READ) {
    std::fprintf(stderr, "%s: ignoring the configuration file: %s\n", path.c_str(), reason.c_str());
    return;
  }
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = trim(text.substr(at, end - at));
    at = end + 1;
    ++number;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || trim(line.substr(0, eq)).empty()) {
      std::fprintf(stderr, "%s(%d): ignoring malformed configuration line\n", path.c_str(), number);
      continue;
    }
    s.values[lower(trim(line.substr(0, eq)))] = trim(line.substr(eq + 1));
  }
}

const std::string* find(const char* key) {
  STORE& s = store();
  if (!s.loaded) {
    s.loaded = true;
    load_file(s);
  }
  // Most runs set no key: every lookup (several per file) is then free.
  if (!key || s.values.empty()) return nullptr;
  const std::string_view text(key);
  const bool lower_case = std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  auto found = lower_case ? s.values.find(text) : s.values.find(lower(key));
  return found == s.values.end() ? nullptr : &found->second;
}

}  // namespace

VAULDRY_BOOL cfg_is_on(const char* key, VAULDRY_BOOL default_value) {
  const std::string* value = find(key);
  if (!value) return default_value;
  const std::string v = lower(*value);
  if (v == "on" || v == "true" || v == "1" || v == "yes") return true;
  if (v == "off" || v == "false" || v == "0" || v == "no") return false;
  return default_value;
}

int cfg_get_int_value(const char* key, int default_value) {
  const std::string* value = find(key);
  if (!value) return default_value;
  int result = 0;
  const char* end = value->data() + value->size();
  auto [ptr, ec] = std::from_chars(value->data(), end, result);
  return ec == std::errc() && ptr == end ? result : default_value;
}

std::string cfg_get_string_value(const char* key, const std::string& default_value) {
  const std::string* value = find(key);
  return value ? *value : default_value;
}

void cfg_read_file() { find(nullptr); }

void cfg_set_value(const std::string& key, const std::string& value) {
  cfg_read_file();  // first, so a set key wins over it
  store().values[lower(key)] = value;
  ++generation;
}

void cfg_reset() {
  store().loaded = false;
  store().values.clear();
  ++generation;
}

unsigned cfg_generation() { return generation; }
