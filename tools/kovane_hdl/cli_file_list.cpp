#include "cli_file_list.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "host/osi/osi_read_file.h"

namespace {

// Lists may name lists, each more than once: what they make in all is
// bounded, so a few small lists cannot make millions of arguments. The
// bytes count each list's text and the origin every word is given.
constexpr size_t kMostWords = 1000000;
constexpr size_t kMostBytes = size_t(256) << 20;

struct WORD {
  std::string text;
  unsigned line;
};

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_letter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t line_end(const std::string& text, size_t at) {
  const size_t end = text.find('\n', at);
  return end == std::string::npos ? text.size() : end;
}

// The words of a list with their lines, comments left out; false when a
// block comment is not closed.
bool words_of(const std::string& text, std::vector<WORD>* words, unsigned* open_comment_line) {
  unsigned line = 1;
  size_t at = 0;
  const auto starts = [&text](size_t i, const char* two) { return text.compare(i, 2, two) == 0; };
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n') ++line;
    if (is_blank(c)) {
      ++at;
    } else if (c == '#' || starts(at, "//")) {
      at = line_end(text, at);
    } else if (starts(at, "/*")) {
      const size_t close = text.find("*/", at + 2);
      if (close == std::string::npos) return *open_comment_line = line, false;
      for (size_t i = at; i < close; ++i) line += text[i] == '\n' ? 1 : 0;
      at = close + 2;
    } else {
      // A comment may follow a word without a blank before it.
      const size_t begin = at;
      while (at < text.size() && !is_blank(text[at]) && !starts(at, "//") && !starts(at, "/*")) ++at;
      words->push_back({text.substr(begin, at - begin), line});
    }
  }
  return true;
}

// The word with each $NAME and ${NAME} replaced by the variable's value.
bool expand_variables(const std::string& word, std::string* out, std::string* error) {
  out->clear();
  for (size_t at = 0; at < word.size(); ++at) {
    const bool braced = word.compare(at, 2, "${") == 0;
    if (word[at] != '$' || (!braced && (at + 1 >= word.size() || !is_name_start(word[at + 1])))) {
      *out += word[at];
      continue;
    }
    size_t begin = at + 1, end = begin;
    if (braced) {
      begin = at + 2;
      end = word.find('}', begin);
      if (end == std::string::npos || end == begin) {
        *error = "'" + word + "' has a ${ without a name and } after it";
        return false;
      }
    } else {
      while (end < word.size() && is_name_letter(word[end])) ++end;
    }
    const std::string name = word.substr(begin, end - begin);
    const char* value = std::getenv(name.c_str());
    if (!value) {
      *error = "the environment variable " + name + " is not set";
      return false;
    }
    *out += value;
    at = braced ? end : end - 1;
  }
  return true;
}

std::string with_origin(const std::string& origin, const std::string& text) {
  return origin.empty() ? text : origin + ": " + text;
}

class LIST_READER {
 public:
  explicit LIST_READER(std::vector<CLI_ARGUMENT>* arguments) : m_arguments(*arguments) {}

  // The list at `path`, named at `origin` (empty: the command line).
  bool read(const std::string& path, const std::string& origin, std::string* error);
  // One argument; `next` gives the one after it, for the name of a list.
  bool take(const CLI_ARGUMENT& argument, const CLI_ARGUMENT* next, bool* took_next, std::string* error);
  // Whether the last failure was a -f without a name, a misuse of the
  // command line rather than a list that cannot be read.
  bool misused() const { return m_misused; }

 private:
  // A list as read: lists that name one list many times read it once.
  struct LIST {
    std::filesystem::path identity;  // empty when it cannot be told
    std::vector<CLI_ARGUMENT> arguments;
    size_t bytes = 0;  // its text and the origins of its arguments
  };
  const LIST* load(const std::string& path, const std::string& origin, std::string* error);
  bool count(const LIST& list, std::string* error);

  std::vector<CLI_ARGUMENT>& m_arguments;
  std::unordered_map<std::string, LIST> m_lists;  // by path as named
  std::vector<std::filesystem::path> m_open;      // the lists being read, outermost first
  size_t m_words = 0;                             // the words of every list taken so far
  size_t m_bytes = 0;                             // and what they cost
  bool m_misused = false;
};

bool LIST_READER::take(const CLI_ARGUMENT& argument, const CLI_ARGUMENT* next, bool* took_next, std::string* error) {
  *took_next = false;
  if (argument.text != "-f") {
    m_arguments.push_back(argument);
    return true;
  }
  if (!next) {
    *error = with_origin(argument.origin, "-f needs the name of a file list");
    m_misused = true;
    return false;
  }
  *took_next = true;
  return read(next->text, next->origin, error);
}

bool LIST_READER::count(const LIST& list, std::string* error) {
  const size_t words = list.arguments.size();
  if (words > kMostWords - m_words) {
    *error = list.arguments[kMostWords - m_words].origin + ": the file lists hold more than " +
             std::to_string(kMostWords) + " arguments in all";
    return false;
  }
  if (list.bytes > kMostBytes - m_bytes) {
    const std::string where = words ? list.arguments.front().origin : std::string();
    *error = with_origin(where, "the file lists hold more than " + std::to_string(kMostBytes >> 20) + " MiB in all");
    return false;
  }
  m_words += words;
  m_bytes += list.bytes;
  return true;
}

const LIST_READER::LIST* LIST_READER::load(const std::string& path, const std::string& origin, std::string* error) {
  const auto known = m_lists.find(path);
  if (known != m_lists.end()) return &known->second;
  LIST list;
  std::error_code failed;
  list.identity = std::filesystem::weakly_canonical(path, failed);
  if (failed) list.identity.clear();
  std::string text, reason;
  if (osi_read_regular_file(path, OSI_NAMED_FILE_LIMIT, &text, &reason) != OSI_READ_RESULT::READ) {
    *error = with_origin(origin, "cannot read the file list " + path + ": " + reason);
    return nullptr;
  }
  std::vector<WORD> words;
  unsigned comment_line = 0;
  if (!words_of(text, &words, &comment_line)) {
    *error = path + "(" + std::to_string(comment_line) + "): the comment /* is not closed";
    return nullptr;
  }
  constexpr size_t kOriginBytes = 16;  // "(line)" and the string's own size
  list.bytes = text.size() + words.size() * (path.size() + kOriginBytes);
  list.arguments.resize(words.size());
  for (size_t at = 0; at < words.size(); ++at) {
    list.arguments[at].origin = path + "(" + std::to_string(words[at].line) + ")";
    if (!expand_variables(words[at].text, &list.arguments[at].text, &reason)) {
      *error = with_origin(list.arguments[at].origin, reason);
      return nullptr;
    }
  }
  return &m_lists.emplace(path, std::move(list)).first->second;
}

bool LIST_READER::read(const std::string& path, const std::string& origin, std::string* error) {
  const LIST* list = load(path, origin, error);
  if (!list) return false;
  for (const std::filesystem::path& open : m_open)
    if (!list->identity.empty() && open == list->identity) {
      *error = with_origin(origin, "the file list " + path + " names itself, through the lists it names");
      return false;
    }
  if (!count(*list, error)) return false;
  m_open.push_back(list->identity);
  const std::vector<CLI_ARGUMENT>& arguments = list->arguments;
  for (size_t at = 0; at < arguments.size(); ++at) {
    bool took_next = false;
    if (!take(arguments[at], at + 1 < arguments.size() ? &arguments[at + 1] : nullptr, &took_next, error))
      return false;
    at += took_next ? 1 : 0;
  }
  m_open.pop_back();
  return true;
}

}  // namespace

CLI_FILE_LISTS cli_expand_file_lists(int argc, const char* const* argv, std::vector<CLI_ARGUMENT>* arguments,
                                     std::string* error) {
  arguments->reserve(size_t(argc > 0 ? argc : 0));
  LIST_READER reader(arguments);
  for (int at = 1; at < argc; ++at) {
    // After "--" every argument is a file.
    if (std::strcmp(argv[at], "--") == 0) {
      for (; at < argc; ++at) arguments->push_back({argv[at], {}});
      break;
    }
    const CLI_ARGUMENT next{at + 1 < argc ? argv[at + 1] : "", {}};
    bool took_next = false;
    if (!reader.take({argv[at], {}}, at + 1 < argc ? &next : nullptr, &took_next, error))
      return reader.misused() ? CLI_FILE_LISTS::MISUSED : CLI_FILE_LISTS::UNREADABLE;
    at += took_next ? 1 : 0;
  }
  return CLI_FILE_LISTS::EXPANDED;
}

std::vector<std::string> cli_missing_listed_files(const std::vector<CLI_FILE>& files) {
  std::vector<std::string> lines;
  for (const CLI_FILE& file : files) {
    std::error_code failed;
    if (!file.origin.empty() && !std::filesystem::exists(file.path, failed))
      lines.push_back(file.origin + ": no file " + file.path);
  }
  return lines;
}
