/*
 * Turns an assignment text into statements in two passes. split_statements cuts the text into
 * words grouped by ';'. parse_statement then reads each word list's options and single value, and
 * checks the variable and the value against the ACF tables. hdb_parse_assignment_text stops at the
 * first statement that fails and drops everything gathered, so a caller gets either all statements
 * or none.
 */
#include "host/hdb/hdb_assignment_text.h"

#include <utility>

#include "host/hdb/hdb_acf.h"

namespace {

// Space and the control characters 9 to 13 (tab through carriage return) count as blanks.
bool is_blank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The words of the text, one list per statement.
bool split_statements(const std::string& text, std::vector<std::vector<std::string>>* statements,
                      std::string* reason) {
  std::vector<std::string> words;
  size_t at = 0;
  while (true) {
    while (at < text.size() && is_blank(text[at])) ++at;
    // The end of the text or a ';' closes the statement. An empty statement, as in ";;" or after a
    // trailing ';', adds nothing.
    if (at == text.size() || text[at] == ';') {
      if (!words.empty()) statements->push_back(std::move(words));
      // The vector must be cleared because a moved-from vector is valid but unspecified.
      words.clear();
      if (at == text.size()) return true;
      ++at;
      continue;
    }
    std::string word;
    if (text[at] == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        // Only a backslash before a quote escapes: the backslash is dropped and the quote is kept.
        // Any other backslash stays, so "a\"b" gives the word a"b.
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '"') ++at;
        word += text[at];
      }
      if (at == text.size()) {
        *reason = "a quoted word is not closed";
        return false;
      }
      // This skips the closing quote. No blank is needed after it, so "x"y gives two words, x and
      // y.
      ++at;
    } else {
      for (; at < text.size() && !is_blank(text[at]) && text[at] != ';'; ++at) word += text[at];
    }
    words.push_back(std::move(word));
  }
}

bool parse_statement(const std::vector<std::string>& words, bool allow_target, HDB_ASSIGNMENT_STATEMENT* statement,
                     std::string* reason) {
  std::string name;
  std::vector<std::string> values;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // -name, -to and -from each take the next word. Given twice, the later word wins.
    const bool is_name = word == "-name";
    if (word == "-from") {
      if (i + 1 == words.size()) {
        *reason = "option -from needs a value";
        return false;
      }
      statement->source = words[++i];
    } else if (is_name || word == "-to") {
      if (i + 1 == words.size()) {
        *reason = "option " + word + " needs a value";
        return false;
      }
      // -to is checked only once its value exists, so a trailing bare -to reports the missing
      // value instead.
      if (!is_name && !allow_target) {
        *reason = "option -to is not allowed in the assignment text of a node";
        return false;
      }
      (is_name ? name : statement->target) = words[++i];
    } else if (word.size() > 1 && word[0] == '-' && (word[1] < '0' || word[1] > '9')) {
      *reason = "unknown option \"" + word + "\"";
      return false;
    } else {
      // Anything not taken as an option is a value, including a lone '-' and words like -5, since
      // a digit after '-' means a number.
      values.push_back(word);
    }
  }
  // Checks run in a fixed order: name present, variable known, allowed in a design, exactly one
  // value, value valid.
  if (name.empty()) {
    *reason = "an assignment has no -name";
    return false;
  }
  const ACF_VARIABLE_INFO* variable = acf_find_variable_by_name(name);
  if (!variable) {
    *reason = "unknown assignment variable \"" + name + "\"";
    return false;
  }
  if (!acf_is_variable_allowed_in_section_type(variable->id, HDB_SECTION_ENTITY_ASSIGNMENTS)) {
    *reason = "assignment variable \"" + name + "\" can't be set by a design";
    return false;
  }
  if (values.size() != 1) {
    *reason = (values.empty() ? "no value for assignment variable \"" : "more than one value for assignment variable \"") +
              name + "\"";
    return false;
  }
  if (!acf_normalize_value(*variable, values[0], &statement->value)) {
    *reason = "value \"" + values[0] + "\" is not valid for assignment variable \"" + name + "\"";
    return false;
  }
  // The type is set only after every check has passed.
  statement->acf_type = variable->id;
  return true;
}

}  // namespace

bool hdb_parse_assignment_text(const std::string& text, bool allow_target,
                               std::vector<HDB_ASSIGNMENT_STATEMENT>* statements, std::string* reason) {
  // The list is emptied first so a caller's earlier contents never mix in.
  statements->clear();
  std::vector<std::vector<std::string>> words;
  bool accepted = split_statements(text, &words, reason);
  for (size_t i = 0; accepted && i < words.size(); ++i) {
    HDB_ASSIGNMENT_STATEMENT statement;
    accepted = parse_statement(words[i], allow_target, &statement, reason);
    // A rejected statement is pushed too; the clear below discards it with the rest.
    statements->push_back(std::move(statement));
  }
  if (!accepted) statements->clear();
  return accepted;
}
