// Assignment texts: assignments a design writes as text for the host to apply
// to its design unit or to one of its nodes. A text holds statements
// separated by ';', each "-name VARIABLE VALUE" with, in a design unit's
// text, an optional "-to TARGET" naming the node it applies to, and an
// optional "-from SOURCE" naming where a path assignment starts. A word with
// blanks or ';' stands between double quotes (a backslash keeps a quote in).
#pragma once

#include <string>
#include <vector>

struct HDB_ASSIGNMENT_STATEMENT {
  int acf_type = 0;
  std::string value;   // as the host keeps it (acf_normalize_value)
  std::string target;  // empty: the design unit or the node the text is on
  std::string source;  // empty: none
};

// The statements of the text. False, with the reason and no statement, when
// any statement is not one the host accepts: an unknown option or variable, a
// variable a design may not set, a value the variable does not take, a
// missing or extra word, or "-to" where targets are not allowed. A text of
// blanks only has no statement and is accepted.
bool hdb_parse_assignment_text(const std::string& text, bool allow_target,
                               std::vector<HDB_ASSIGNMENT_STATEMENT>* statements, std::string* reason);
