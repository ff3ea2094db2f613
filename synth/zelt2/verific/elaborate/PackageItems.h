// The engine copies every item of every package it reads into every module
// it reads, so each package item costs it memory and time once per module
// (about 2 GB for a processor with a few large packages). The packages are
// written item by item, and the items no written text uses are cut out of
// the text before the engine gets it.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "verific/elaborate/UnitTokens.h"

namespace Verific {

// The names the package item [from, to) declares: a type's (with its
// enumerations' literals), constants', a function's or task's; false for an
// item whose names the kit does not follow (it is always kept).
bool PackageItemNames(const ELAB_TOKENS& tokens, size_t from, size_t to, std::vector<std::string>& names);

class PACKAGE_ITEMS {
 public:
  // Writes a lowered package ("package name; items endpackage") item by
  // item, noting where each item lies in `text`, the string `writer` writes
  // into, and the names it declares and uses.
  void WritePackage(const ELAB_TOKENS& tokens, TOKEN_WRITER& writer, const std::string& text);
  // Notes the package names that tokens written outside packages use:
  // "package::name", and "package::*" of an import, which uses them all.
  void NoteUses(const ELAB_TOKENS& tokens);
  // Cuts out of `text` the package items nothing written uses, directly or
  // through other items.
  void LeaveOutUnused(std::string& text) const;

 private:
  using NAME = std::pair<std::string, std::string>;  // package, name ("*": all)
  struct ITEM {
    size_t package = 0;  // index into m_packages
    size_t begin = 0, end = 0;
    bool always = false;  // declares what the kit does not follow: kept
    std::vector<std::string> declares;
    std::vector<NAME> uses;
  };

  ITEM Describe(const std::string& package, const ELAB_TOKENS& tokens, size_t from, size_t to) const;
  std::vector<bool> ItemsUsed() const;

  std::vector<std::string> m_packages;
  std::vector<ITEM> m_items;  // in the order of the text
  std::vector<NAME> m_uses;   // of the text outside packages
};

}  // namespace Verific
