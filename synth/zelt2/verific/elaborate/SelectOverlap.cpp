#include "verific/elaborate/SelectOverlap.h"

#include <algorithm>
#include <iterator>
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

// Both: every pair of terms joined, those that require a bit both ways left
// out; nullopt past the limit.
std::optional<SELECT_OR> both(const SELECT_OR& x, const SELECT_OR& y) {
  if (x.size() * y.size() > kMaxSelectTerms) return std::nullopt;
  SELECT_OR out;
  for (const SELECT_AND& a : x)
    for (const SELECT_AND& b : y) {
      if (terms_exclusive(a, b)) continue;
      SELECT_AND joined;
      std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(joined));
      joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
      out.push_back(std::move(joined));
    }
  return out;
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
    if (!driver) return SELECT_OR{SELECT_AND{{bit, 1}}};
    const std::string_view type = driver->type;
    const ENGINE_BITS y = driver->Connection("Y"), a = driver->Connection("A"), b = driver->Connection("B");
    const size_t at = size_t(std::find(y.begin(), y.end(), bit) - y.begin());
    // Bitwise cells: the bit's own operands.
    if ((type == "$not" || type == "$and" || type == "$or") && at < a.size() && (type == "$not" || at < b.size())) {
      if (type == "$not") return Holds(a[at], BIT_0, depth);
      std::optional<SELECT_OR> left = Holds(a[at], BIT_1, depth);
      if (!left) return left;
      return type == "$and" ? Both(*left, Holds(b[at], BIT_1, depth)) : Either(*left, Holds(b[at], BIT_1, depth));
    }
    // Cells of a one-bit result: the bits above it are 0.
    const bool one_bit = type == "$eq" || type == "$eqx" || type == "$logic_not" || type == "$reduce_and" ||
                         type == "$logic_and" || type == "$reduce_or" || type == "$logic_or";
    if (one_bit && at > 0) return SELECT_OR{};
    if (type == "$eq" || type == "$eqx") return Equality(a, b, depth);
    if (type == "$logic_not") return AllBits(a, BIT_0, depth);
    if (type == "$reduce_and") return AllBits(a, BIT_1, depth);
    if (type == "$logic_and") {
      std::optional<SELECT_OR> left = AnyBit(a, depth);
      return left ? Both(*left, AnyBit(b, depth)) : left;
    }
    if (type == "$reduce_or" || type == "$logic_or") {
      std::optional<SELECT_OR> left = AnyBit(a, depth);
      return left ? Either(*left, AnyBit(b, depth)) : left;
    }
    return SELECT_OR{SELECT_AND{{bit, 1}}};
  }

 private:
  // The bit holds the value: a 1 as what makes it 1, a 0 as it stands.
  std::optional<SELECT_OR> Holds(int bit, int value, unsigned depth) {
    bit = m.Resolve(bit);
    if (bit == BIT_0 || bit == BIT_1) return bit == value ? SELECT_OR{SELECT_AND{}} : SELECT_OR{};
    if (bit < 2) return SELECT_OR{SELECT_AND{}};
    return value == BIT_1 ? Of(bit, depth + 1) : SELECT_OR{SELECT_AND{{bit, 0}}};
  }

  std::optional<SELECT_OR> AllBits(ENGINE_BITS bits, int value, unsigned depth) {
    std::optional<SELECT_OR> all = SELECT_OR{SELECT_AND{}};
    for (const int bit : bits) all = all ? Both(*all, Holds(bit, value, depth)) : all;
    return all;
  }

  std::optional<SELECT_OR> AnyBit(ENGINE_BITS bits, unsigned depth) {
    std::optional<SELECT_OR> any = SELECT_OR{};
    for (const int bit : bits) any = any ? Either(*any, Holds(bit, BIT_1, depth)) : any;
    return any;
  }

  // A == B bit by bit over the bits both have; what is left out (bits of
  // two signals, x) only widens the terms.
  std::optional<SELECT_OR> Equality(ENGINE_BITS a, ENGINE_BITS b, unsigned depth) {
    std::optional<SELECT_OR> all = SELECT_OR{SELECT_AND{}};
    for (size_t i = 0; i < a.size() && i < b.size() && all; ++i) {
      const int x = m.Resolve(a[i]), y = m.Resolve(b[i]);
      const bool x_known = x == BIT_0 || x == BIT_1, y_known = y == BIT_0 || y == BIT_1;
      if (x_known && y_known && x != y) return SELECT_OR{};
      if (x_known != y_known && (x_known ? y : x) >= 2) all = Both(*all, Holds(x_known ? y : x, x_known ? x : y, depth));
    }
    return all;
  }

  static std::optional<SELECT_OR> Both(const SELECT_OR& x, const std::optional<SELECT_OR>& y) {
    return y ? both(x, *y) : y;
  }
  static std::optional<SELECT_OR> Either(SELECT_OR x, const std::optional<SELECT_OR>& y) {
    if (!y || x.size() + y->size() > kMaxSelectTerms) return std::nullopt;
    x.insert(x.end(), y->begin(), y->end());
    return x;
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
