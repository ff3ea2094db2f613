#include "verific/elaborate/SelectOverlap.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "verific/elaborate/ModuleImport.h"

namespace Verific {

namespace {

// Past these the answer is "may overlap": a case of that size is not worth
// proving, and the work stays bounded.
constexpr size_t kMaxSelects = 1024;
constexpr size_t kMaxSelectTerms = 64;
constexpr unsigned kMaxSelectDepth = 8;

// A conjunction: each engine bit required to hold 0 or 1, sorted by bit.
using SELECT_AND = std::vector<std::pair<int, int>>;
// A select bit is 1 exactly when one of its terms holds; no terms: never.
using SELECT_OR = std::vector<SELECT_AND>;

bool terms_exclusive(const SELECT_AND& a, const SELECT_AND& b) {
  for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i].first < b[j].first) ++i;
    else if (b[j].first < a[i].first) ++j;
    else if (a[i++].second != b[j++].second) return true;
  }
  return false;
}

class SELECT_TERMS {
 public:
  explicit SELECT_TERMS(MODULE_IMPORT& module) : m(module) {}

  // What makes the bit 1; nullopt past the limits.
  std::optional<SELECT_OR> Of(int bit, unsigned depth) {
    bit = m.Resolve(bit);
    if (bit == BIT_0) return SELECT_OR{};
    if (bit < 2 || depth > kMaxSelectDepth) return SELECT_OR{SELECT_AND{}};  // 1, x, z: always, for all the kit knows
    const ENGINE_CELL* driver = m.Driver(bit);
    const std::string_view type = driver ? driver->type : std::string_view();
    if (type == "$eq" || type == "$eqx") return Equality(*driver);
    if (type == "$logic_not" || type == "$reduce_and") return AllBits(*driver, type == "$reduce_and" ? BIT_1 : BIT_0);
    if (type == "$not" && driver->Connection("A").size() == 1) return AllBits(*driver, BIT_0);
    if (type == "$reduce_or" || type == "$logic_or" || type == "$or") return Or(*driver, depth);
    return SELECT_OR{SELECT_AND{{bit, 1}}};
  }

 private:
  // A == B bit by bit over the bits both have: a bit of a signal against a
  // constant 0 or 1 is a requirement; two differing constants never hold.
  // What is left out only widens the term.
  std::optional<SELECT_OR> Equality(const ENGINE_CELL& cell) {
    const ENGINE_BITS a = cell.Connection("A"), b = cell.Connection("B");
    if (cell.Connection("Y").size() != 1) return std::nullopt;
    SELECT_AND term;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const int x = m.Resolve(a[i]), y = m.Resolve(b[i]);
      const bool x_known = x == BIT_0 || x == BIT_1, y_known = y == BIT_0 || y == BIT_1;
      if (x_known && y_known) {
        if (x != y) return SELECT_OR{};
      } else if (x_known != y_known && (x_known ? y : x) >= 2) {
        term.emplace_back(x_known ? y : x, x_known ? x : y);
      }
    }
    std::sort(term.begin(), term.end());
    for (size_t i = 1; i < term.size(); ++i)
      if (term[i].first == term[i - 1].first && term[i].second != term[i - 1].second) return SELECT_OR{};
    term.erase(std::unique(term.begin(), term.end()), term.end());
    return SELECT_OR{std::move(term)};
  }

  // Every bit of A holds the value (!A compares with 0, &A with all ones).
  std::optional<SELECT_OR> AllBits(const ENGINE_CELL& cell, int value) {
    if (cell.Connection("Y").size() != 1) return std::nullopt;
    SELECT_AND term;
    for (const int bit : cell.Connection("A")) {
      const int x = m.Resolve(bit);
      if ((x == BIT_0 || x == BIT_1) && x != value) return SELECT_OR{};
      if (x >= 2) term.emplace_back(x, value);
    }
    std::sort(term.begin(), term.end());
    term.erase(std::unique(term.begin(), term.end()), term.end());
    return SELECT_OR{std::move(term)};
  }

  std::optional<SELECT_OR> Or(const ENGINE_CELL& cell, unsigned depth) {
    if (cell.Connection("Y").size() != 1) return std::nullopt;
    SELECT_OR all;
    for (const char* port : {"A", "B"})
      for (const int input : cell.Connection(port)) {
        std::optional<SELECT_OR> terms = Of(input, depth + 1);
        if (!terms || all.size() + terms->size() > kMaxSelectTerms) return std::nullopt;
        all.insert(all.end(), terms->begin(), terms->end());
      }
    return all;
  }

  MODULE_IMPORT& m;
};

}  // namespace

bool SelectsExclusive(MODULE_IMPORT& module, const CELL& cell) {
  const ENGINE_BITS selects = cell.Connection("S");
  if (selects.size() > kMaxSelects) return false;
  SELECT_TERMS terms(module);
  std::vector<SELECT_OR> of;
  for (const int bit : selects) {
    std::optional<SELECT_OR> t = terms.Of(bit, 0);
    if (!t) return false;
    of.push_back(std::move(*t));
  }
  for (size_t i = 0; i < of.size(); ++i)
    for (size_t j = i + 1; j < of.size(); ++j)
      for (const SELECT_AND& a : of[i])
        for (const SELECT_AND& b : of[j])
          if (!terms_exclusive(a, b)) return false;
  return true;
}

}  // namespace Verific
