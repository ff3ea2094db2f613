// Lowering a package costs the kit the same for every item, yet the engine
// gets only the items the written text uses (PACKAGE_ITEMS cuts out the
// rest after lowering): a large package of which a design uses a few items
// cost far more than the engine's whole run. The items that no text outside
// the packages names, directly or through other items, are left out before
// the packages are lowered. Names are taken as words, whatever package or
// scope they stand in, so more items are kept than used, never fewer; what
// reaches the engine is the same.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/elaborate/UnitTokens.h"

namespace Verific {

class UNUSED_PACKAGE_ITEMS {
 public:
  // The words of a text outside the packages (units, compilation-unit items);
  // the tokens are read at Settle, so they live until then.
  void NoteText(const ELAB_TOKENS& tokens);
  // The items of a package as read ("package name; items endpackage");
  // `key` names it again in Kept.
  void NotePackage(const void* key, const ELAB_TOKENS& tokens);
  // Follows the names from the texts noted through the items they name.
  void Settle();
  // The package's tokens without the items nothing names (the tokens as
  // they are when none is left out).
  ELAB_TOKENS Kept(const void* key, const ELAB_TOKENS& tokens) const;

 private:
  struct ITEM {
    const ELAB_TOKENS* tokens = nullptr;
    size_t begin = 0, end = 0;
    bool kept = false;
  };

  void Keep(ITEM& item);
  void NoteWords(const ELAB_TOKENS& tokens, size_t from, size_t to);

  std::vector<ITEM> m_items;
  std::unordered_map<const void*, std::pair<size_t, size_t>> m_packages;  // key -> its items in m_items
  std::unordered_map<std::string, std::vector<size_t>> m_declared_by;    // name -> items
  std::unordered_set<std::string> m_words;
  std::vector<std::string> m_pending;  // words not followed yet
  std::vector<const ELAB_TOKENS*> m_texts;  // noted, their words not read yet
};

}  // namespace Verific
