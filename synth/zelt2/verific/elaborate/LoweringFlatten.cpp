// Arrays the engine cannot read become vectors: packed arrays of more than
// one dimension, packed arrays of structs, structs holding such members or
// members numbered off zero ([31:1]), and unpacked arrays that are ports,
// parameters or used whole. Unpacked arrays used only element by element
// stay (the engine keeps them as memories), their elements flattened where
// needed. Every selection of a flattened object (index, range, indexed
// part-select, struct member, in any chain) becomes one part-select of the
// vector at the offset the chain reaches; the kit keeps the declared
// dimensions for the netlist's type ranges.
#include <algorithm>

#include "verific/elaborate/LoweringPasses.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

namespace {

constexpr unsigned kNetKeywords[] = {VK_WIRE, VK_TRI, VK_TRI0, VK_TRI1, VK_WAND, VK_WOR, VK_UWIRE, VK_SUPPLY0, VK_SUPPLY1};

// How a type nests: its array levels (its own packed dimensions, then those
// of a named type's definition) and whether a struct or union lies below
// them; complex when the engine cannot read it.
struct SHAPE {
  unsigned levels = 0;
  bool is_struct = false;
  bool complex = false;
};

// Where a type's own words start, past var and const.
size_t type_base(const ELAB_TOKENS& type) {
  size_t base = 0;
  while (base < type.size() && (type[base].Is(VK_VAR) || type[base].Is(VK_CONST))) ++base;
  return base;
}

// The definition of the type named at base (t or p::t), if it is one.
const ELAB_TOKENS* named_type(const ELAB_TOKENS& type, size_t base, const TYPE_WIDTHS& widths) {
  if (base >= type.size() || !IsIdentifier(type[base])) return nullptr;
  const bool scoped = base + 2 < type.size() && type[base + 1].Is(VT_SCOPE);
  return widths.Find(type[base + (scoped ? 2 : 0)].text, scoped ? type[base].text : "");
}

// Whether a type's bits are numbered other than [n-1:0] ([31:1], [0:7]),
// in its own first packed dimension or its named type's. The engine counts
// a select inside a struct member from 0 whatever the member's bounds, so
// it reads and drives the wrong bits.
bool numbered_off_zero(const ELAB_TOKENS& type, const TYPE_WIDTHS& widths, unsigned depth = 0) {
  if (type.empty() || depth > 32) return false;
  const size_t head = TypeHeadEnd(type);
  if (head < type.size() && type[head].Is(VT_LBRACKET)) {
    const size_t close = SkipGroup(type, head) - 1;
    return close < head + 3 || !type[close - 2].Is(VT_COLON) || type[close - 1].text != "0";
  }
  const ELAB_TOKENS* definition = named_type(type, type_base(type), widths);
  return definition && numbered_off_zero(*definition, widths, depth + 1);
}

SHAPE shape_of(const ELAB_TOKENS& type, const TYPE_WIDTHS& widths, unsigned depth = 0) {
  SHAPE shape;
  if (type.empty() || depth > 32) return shape;
  const size_t head = TypeHeadEnd(type);
  for (size_t at = head; at < type.size(); at = SkipGroup(type, at))
    if (type[at].Is(VT_LBRACKET)) ++shape.levels;
  const size_t base = type_base(type);
  if (base < type.size() && IsIdentifier(type[base])) {
    if (const ELAB_TOKENS* definition = named_type(type, base, widths)) {
      const SHAPE inner = shape_of(*definition, widths, depth + 1);
      shape.levels += inner.levels;
      shape.is_struct = inner.is_struct;
      shape.complex = inner.complex;
    }
  } else if (base < type.size() && type[base].Is(VK_ENUM)) {
    // An enumeration's base dimensions are a level too: with one of its own
    // around it (e_t [1:0]) the engine takes the wrong width.
    for (size_t at = base + 1; at < type.size() && !type[at].Is(VT_LBRACE); at = SkipGroup(type, at))
      if (type[at].Is(VT_LBRACKET)) ++shape.levels;
  } else if (base < type.size() && (type[base].Is(VK_STRUCT) || type[base].Is(VK_UNION))) {
    shape.is_struct = true;
    for (const TYPE_MEMBER& member : TypeMembers(ELAB_TOKENS(type.begin(), type.begin() + long(head)), widths))
      shape.complex |= shape_of(member.type, widths, depth + 1).complex || numbered_off_zero(member.type, widths);
  }
  shape.complex |= shape.levels >= 2 || (shape.levels >= 1 && shape.is_struct);
  return shape;
}

// The position, counted from the least significant end, of index e in a
// dimension [left:right].
std::string position(const ARRAY_DIMENSION& d, const std::string& e) {
  return "((" + d.left + ">=" + d.right + ")?((" + e + ")-" + d.right + "):(" + d.right + "-(" + e + ")))";
}

std::string times(const std::string& a, const std::string& b) { return "(" + a + ")*(" + b + ")"; }

// Operators whose result is unsigned when one operand is (a shift takes its
// left operand's, a comparison gives its own).
constexpr unsigned kOperandSigned[] = {VT_PLUS, VT_MINUS, VT_STAR, VT_TILDE, VT_AMP, VT_PIPE, VT_CARET, VT_LPAREN,
                                       VT_RPAREN};

bool is_unsigned_literal(const ELAB_TOKEN& token) {
  const size_t apostrophe = token.text.find('\'');
  return token.Is(VT_NUMBER) && apostrophe != std::string::npos && apostrophe + 1 < token.text.size() &&
         token.text[apostrophe + 1] != 's' && token.text[apostrophe + 1] != 'S';
}

}  // namespace

// Whole, or a part of more than one element: fewer indexes than the
// unpacked dimensions (a row of a two-dimensional memory) select a sub-array.
bool LOWERING::UsedWhole(const std::string& name, size_t declared_at, unsigned dimensions) const {
  for (size_t i = 0; i < Size(); ++i) {
    if (i == declared_at || !IsIdentifier(At(i)) || At(i).text != name) continue;
    if (i > 0 && (At(i - 1).Is(VT_DOT) || At(i - 1).Is(VT_SCOPE))) continue;
    if (i + 1 < Size() && At(i + 1).Is(VT_SCOPE)) continue;
    unsigned indexes = 0;
    for (size_t k = i + 1; k < Size() && At(k).Is(VT_LBRACKET); k = SkipGroup(m_tokens, k)) ++indexes;
    if (indexes >= dimensions && indexes > 0) continue;
    // $readmem fills a memory whole: the engine reads that itself.
    if (i >= 4 && At(i - 1).Is(VT_COMMA) && (At(i - 4).IsWord("$readmemh") || At(i - 4).IsWord("$readmemb"))) continue;
    return true;
  }
  return false;
}

// Nor does it select a member's member where it is given the member as a
// vector: a typedef of the unit or the compilation unit whose members have
// other packages' struct types.
bool LOWERING::HasVectorMemberStruct(const ELAB_TOKENS& type, const TYPE_WIDTHS& widths) const {
  if (type.empty() || !IsIdentifier(type[0]) || (type.size() > 1 && type[1].Is(VT_SCOPE))) return false;
  const ELAB_TOKENS* definition = widths.Find(type[0].text, "");
  if (!definition) return false;
  for (const TYPE_MEMBER& member : TypeMembers(*definition, widths)) {
    const bool foreign = member.type.size() > 2 && IsIdentifier(member.type[0]) && member.type[1].Is(VT_SCOPE);
    if (foreign && shape_of(member.type, widths).is_struct) return true;
  }
  return false;
}

// The names ".*" connects: each port of the instance's unit that no
// connection names. An array connected so is used whole.
std::unordered_set<std::string> LOWERING::WildcardConnectedNames() const {
  std::unordered_set<std::string> names;
  if (!m_context.ports_of) return names;
  ForEachInstance([&](const std::string& unit, size_t open, size_t close) {
    const UNIT_PORTS* ports = FindAtDepth0(m_tokens, open + 1, VT_DOT_STAR) < close ? m_context.ports_of(unit) : nullptr;
    if (!ports) return;
    std::unordered_set<std::string> named;
    for (size_t k = open + 1; k + 1 < close; ++k)
      if (At(k).Is(VT_DOT) && IsIdentifier(At(k + 1)) && (At(k - 1).Is(VT_LPAREN) || At(k - 1).Is(VT_COMMA)))
        named.insert(At(k + 1).text);
    for (const std::string& port : ports->names)
      if (!named.count(port)) names.insert(port);
  });
  return names;
}

// FLAT_ALL: the unpacked dimensions go into the vector too; otherwise only
// the element type is flattened.
bool LOWERING::NeedsFlattening(const DECLARATOR& d, const TYPE_WIDTHS& widths) {
  OBJECT_TYPE& type = m_types.at(ObjectKey(d));
  const bool unpacked = !type.unpacked.empty();
  unsigned dimensions = 0;
  for (size_t at = 0; at < type.unpacked.size(); at = SkipGroup(type.unpacked, at)) dimensions += type.unpacked[at].Is(VT_LBRACKET);
  type.flat_all = unpacked && (d.port || d.parameter || UsedWhole(d.name, d.name_at, dimensions) ||
                               (!d.in_subroutine && m_wildcard_connected.count(d.name)));
  const SHAPE shape = shape_of(type.type, widths);
  if (FlattensAsInterfaceMember(d, shape.is_struct)) return true;
  // The engine cannot select a struct's member in a memory's elements, in a
  // function's variables, in a package's objects, or in a generate block's
  // variables.
  const bool struct_member_refused = shape.is_struct && (unpacked || d.in_subroutine || d.in_block || m_unit.IsPackage());
  return type.flat_all || shape.complex || struct_member_refused || HasVectorMemberStruct(type.type, widths);
}

bool LOWERING::FlatObjectAt(size_t at, size_t& after, std::string& prefix, const OBJECT_TYPE*& object) const {
  if (!IsIdentifier(At(at)) || (at > 0 && (At(at - 1).Is(VT_DOT) || At(at - 1).Is(VT_SCOPE)))) return false;
  if (at + 2 < Size() && At(at + 1).Is(VT_SCOPE) && IsIdentifier(At(at + 2))) {  // pkg::name
    // A package's own functions name its objects so (they run where they
    // are called); its flattened objects are not exported yet.
    if (m_unit.IsPackage() && At(at).text == m_unit.ModuleName() && m_flat.count(At(at + 2).text)) {
      object = &m_types.at(At(at + 2).text);
      prefix = At(at).text + "::" + At(at + 2).text;
      after = at + 3;
      return true;
    }
    auto scope = m_context.packages ? m_context.packages->find(At(at).text) : decltype(m_context.packages->end()){};
    if (!m_context.packages || scope == m_context.packages->end()) return false;
    auto found = scope->second.flat.find(At(at + 2).text);
    if (found == scope->second.flat.end()) return false;
    object = &found->second;
    prefix = At(at).text + "::" + At(at + 2).text;
    after = at + 3;
    return true;
  }
  if (const OBJECT_TYPE* member = InterfaceMemberAt(at)) {
    object = member;
    prefix = At(at).text + "." + At(at + 2).text;
    after = at + 3;
    return true;
  }
  const std::string key = ObjectKeyAt(at);
  if (!m_flat.count(key) || (at + 1 < Size() && At(at + 1).Is(VT_SCOPE))) return false;
  object = &m_types.at(key);
  prefix = At(at).text;
  after = at + 1;
  return true;
}

std::string LOWERING::ObjectKeyAt(size_t at) const {
  auto after = std::upper_bound(m_subroutine_ranges.begin(), m_subroutine_ranges.end(), std::make_pair(at, SIZE_MAX));
  if (after != m_subroutine_ranges.begin() && std::prev(after)->second > at) {
    const std::string key = At(at).text + "@" + std::to_string(std::prev(after)->first);
    if (m_types.count(key)) return key;
  }
  // The innermost generate block around it that declares the name: blocks
  // nest, so the last of those begun before it that is still open there
  // (a walk of all of them made N blocks of one name quadratic).
  auto blocks = m_block_objects.find(At(at).text);
  if (blocks == m_block_objects.end()) return At(at).text;
  const std::vector<size_t>& begins = blocks->second;
  for (auto before = std::lower_bound(begins.begin(), begins.end(), at); before != begins.begin();) {
    const size_t begin = *--before;
    auto end = m_block_end.find(begin);
    if (end != m_block_end.end() && at < end->second) return BlockKey(At(at).text, begin);
  }
  return At(at).text;
}

// The package's own names in its tokens written package::name, for units
// that see the tokens from outside.
ELAB_TOKENS LOWERING::Qualified(const ELAB_TOKENS& tokens, const PACKAGE_SCOPE& scope) const {
  ELAB_TOKENS qualified;
  TYPE_BODIES bodies;
  for (size_t k = 0; k < tokens.size(); ++k) {
    bodies.Step(tokens[k]);
    const bool scoped = (k > 0 && tokens[k - 1].Is(VT_SCOPE)) || (k + 1 < tokens.size() && tokens[k + 1].Is(VT_SCOPE));
    // A member or literal named like one of the package's items is no use of it.
    if (IsIdentifier(tokens[k]) && !scoped && scope.names.count(tokens[k].text) && !bodies.Declares(tokens, k, tokens.size())) {
      qualified.push_back(MakeToken(VT_IDENTIFIER, m_unit.ModuleName(), tokens[k]));
      qualified.push_back(MakeToken(VT_SCOPE, "::", tokens[k]));
    }
    qualified.push_back(tokens[k]);
  }
  return qualified;
}

// The text of tokens [from, to) with the selections of flattened objects
// rewritten.
std::string LOWERING::RewrittenText(size_t from, size_t to, const TYPE_WIDTHS& widths) const {
  std::string text;
  for (size_t at = from; at < to;) {
    size_t after = 0, end = 0;
    std::string prefix;
    const OBJECT_TYPE* object = nullptr;
    if (FlatObjectAt(at, after, prefix, object)) {
      text += " " + SelectionText(after, prefix, *object, widths, end);
      at = std::min(end, to);
      continue;
    }
    text += " " + At(at).text;
    if (!At(at).text.empty() && At(at).text[0] == '\\') text += " ";
    ++at;
  }
  return text;
}

// A flattened object and the selections after it, as one part-select of
// its vector; end is set past them.
std::string LOWERING::SelectionText(size_t after, const std::string& name, const OBJECT_TYPE& declared,
                                    const TYPE_WIDTHS& widths, size_t& end, bool* signed_member) const {
  if (signed_member) *signed_member = false;
  const bool all = declared.flat_all;
  size_t k = after;
  std::string prefix = name;
  if (!all) {  // the memory's own indexes stay
    for (size_t n = 0; n < declared.unpacked.size(); n = SkipGroup(declared.unpacked, n)) {
      if (k >= Size() || !At(k).Is(VT_LBRACKET)) {
        end = k;
        return prefix;
      }
      const size_t close = SkipGroup(m_tokens, k) - 1;
      prefix += "[" + RewrittenText(k + 1, close, widths) + "]";
      k = close + 1;
    }
  }
  ELAB_TOKENS type = all ? declared.full : declared.type;
  std::string offset = "0", width = widths.Width(type, 0, type.size());
  bool selected = false, open_ended = false;
  while (k < Size() && !open_ended) {
    if (At(k).Is(VT_LBRACKET)) {
      if (signed_member) *signed_member = false;  // a select of the member is unsigned
      ELAB_TOKENS element;
      ARRAY_DIMENSION dimension;
      if (!ArrayElement(type, widths, element, dimension)) break;
      const std::string element_width = widths.Width(element, 0, element.size());
      const size_t close = SkipGroup(m_tokens, k) - 1;
      const size_t colon = FindRangeColon(m_tokens, k + 1);
      const size_t plus = FindAtDepth0(m_tokens, k + 1, VT_PLUS_COLON);
      const size_t minus = FindAtDepth0(m_tokens, k + 1, VT_MINUS_COLON);
      const size_t split = std::min({colon, plus, minus});
      if (split < close) {
        const std::string a = split == colon ? RewrittenText(k + 1, split, widths) : IndexText(k + 1, split, widths);
        const std::string b = RewrittenText(split + 1, close, widths);
        std::string low, count;
        if (split == colon) {
          low = b;
          count = "((" + a + ")>=(" + b + ")?(" + a + ")-(" + b + ")+1:(" + b + ")-(" + a + ")+1)";
        } else {
          count = b;
          const std::string top = split == plus ? "(" + a + ")+(" + b + ")-1" : "(" + a + ")-(" + b + ")+1";
          const bool up_first = split == plus;
          const std::string down_low = up_first ? a : top, up_low = up_first ? top : a;
          low = "((" + dimension.left + ">=" + dimension.right + ")?(" + down_low + "):(" + up_low + "))";
        }
        offset = "(" + offset + ")+" + times(position(dimension, low), element_width);
        width = times(count, element_width);
        open_ended = true;
      } else {
        offset = "(" + offset + ")+" + times(position(dimension, IndexText(k + 1, close, widths)), element_width);
        width = element_width;
        type = element;
        // An element of a named type is signed when the type is.
        if (signed_member) *signed_member = IsIdentifier(element[0]) && widths.IsSigned(element, 0, element.size());
      }
      selected = true;
      k = close + 1;
    } else if (At(k).Is(VT_DOT) && k + 1 < Size() && IsIdentifier(At(k + 1))) {
      const std::vector<TYPE_MEMBER> members = TypeMembers(type, widths);
      auto member = std::find_if(members.begin(), members.end(), [&](const TYPE_MEMBER& m) { return m.name == At(k + 1).text; });
      if (member == members.end()) break;
      const ELAB_TOKENS resolved = ResolvedType(type, widths);
      const bool is_union = !resolved.empty() && resolved[0].Is(VK_UNION);
      std::string below = "0";  // members after this one lie below it
      for (auto after = member + 1; after != members.end() && !is_union; ++after)
        below += "+" + widths.Width(after->type, 0, after->type.size());
      offset = "(" + offset + ")+(" + below + ")";
      type = member->type;
      width = widths.Width(type, 0, type.size());
      selected = true;
      k += 2;
      if (signed_member) *signed_member = widths.IsSigned(type, 0, type.size());
    } else {
      break;
    }
  }
  end = k;
  return selected ? prefix + "[(" + offset + ") +: (" + width + ")]" : prefix;
}

// An index is worked out in its own width: a narrow unsigned one wraps
// (p - 1'b1 of a one-bit p is 1), which it no longer does inside the
// offset's integer arithmetic. Such an index is written as a concatenation,
// which keeps its width: where only names, numbers and the operators above
// make it and one operand is unsigned (a sized literal, a select, an object
// of an unsigned type).
std::string LOWERING::IndexText(size_t from, size_t to, const TYPE_WIDTHS& widths) const {
  const std::string text = RewrittenText(from, to, widths);
  bool is_unsigned = false;
  for (size_t k = from; k < to; ++k) {
    const ELAB_TOKEN& token = At(k);
    if (token.Is(VT_LBRACKET)) {
      is_unsigned = true;  // a select
      k = SkipGroup(m_tokens, k) - 1;
    } else if (is_unsigned_literal(token)) {
      is_unsigned = true;
    } else if (IsIdentifier(token)) {
      if (k + 1 < to && At(k + 1).Is(VT_LPAREN)) return text;  // a call
      if (k + 1 < to && At(k + 1).Is(VT_SCOPE)) continue;
      auto declared = m_types.find(ObjectKeyAt(k));
      if (declared == m_types.end() || declared->second.type.empty()) continue;
      const ELAB_TOKENS& type = declared->second.type;
      const bool real = among(type[0].kind, kRealKeywords);
      is_unsigned |= !real && !widths.IsSigned(type, 0, type.size());
    } else if (!token.Is(VT_NUMBER) && !token.Is(VT_SCOPE) && !among(token.kind, kOperandSigned)) {
      return text;
    }
  }
  return is_unsigned ? "{" + text + "}" : text;
}

bool LOWERING::IsReadSelection(size_t at, size_t end) const {
  static constexpr unsigned kWrites[] = {VT_ASSIGN_OP,    VT_LE,          VT_INC,          VT_DEC,
                                         VT_PLUS_ASSIGN,  VT_MINUS_ASSIGN, VT_STAR_ASSIGN, VT_SLASH_ASSIGN,
                                         VT_PERCENT_ASSIGN, VT_AMP_ASSIGN, VT_PIPE_ASSIGN, VT_CARET_ASSIGN,
                                         VT_SHL_ASSIGN,   VT_SHR_ASSIGN,  VT_ASHL_ASSIGN,  VT_ASHR_ASSIGN};
  if (end < Size() && among(At(end).kind, kWrites) && !(At(end).Is(VT_LE) && !StartsStatement(m_tokens, at)))
    return false;
  if (at > 0 && (At(at - 1).Is(VT_INC) || At(at - 1).Is(VT_DEC))) return false;
  // The bracket that holds the selection.
  unsigned depth = 0;
  for (size_t k = at; k-- > 0;) {
    const unsigned kind = At(k).kind;
    if (kind == VT_SEMI && depth == 0) return true;
    if (kind == VT_RPAREN || kind == VT_RBRACKET || kind == VT_RBRACE) ++depth;
    if (kind != VT_LPAREN && kind != VT_LBRACKET && kind != VT_LBRACE && kind != VT_APOS_LBRACE) continue;
    if (depth > 0) {
      --depth;
      continue;
    }
    if (kind == VT_LBRACE) return false;
    // .port(x) and an instance's positional connections: maybe outputs.
    const bool named_port = k >= 2 && IsIdentifier(At(k - 1)) && At(k - 2).Is(VT_DOT);
    const bool instance = k >= 2 && IsIdentifier(At(k - 1)) && IsIdentifier(At(k - 2));
    return !(kind == VT_LPAREN && (named_port || instance));
  }
  return true;
}

// The declaration rebuilt, each declarator with its own type: the vector's
// for flattened ones.
void LOWERING::RewriteDeclaration(const std::vector<const DECLARATOR*>& group, const TYPE_WIDTHS& widths,
                                  TOKEN_EDITS& edits) {
  const DECLARATOR& first = *group.front();
  const std::string prefix = JoinText(m_tokens, first.base, first.type_from);
  std::string text;
  for (const DECLARATOR* d : group) {
    const OBJECT_TYPE& declared = m_types.at(ObjectKey(*d));
    std::string type = JoinText(m_tokens, d->type_from, d->type_to);
    std::string unpacked = JoinText(m_tokens, d->name_at + 1, d->unpacked_to);
    if (m_flat.count(ObjectKey(*d))) {
      const bool all = declared.flat_all;
      const ELAB_TOKENS& shape = all ? declared.full : declared.type;
      const std::string width = widths.Width(shape, 0, shape.size());
      const bool net = !declared.type.empty() && among(declared.type[0].kind, kNetKeywords);
      const bool is_signed = widths.IsSigned(declared.type, 0, declared.type.size());
      type = std::string(net ? declared.type[0].text : "logic") + (is_signed ? " signed" : "") + " [(" + width + ")-1:0]";
      if (all) unpacked.clear();
    }
    const std::string initial = RewrittenText(d->unpacked_to, d->end, widths);
    if (!text.empty()) text += d->port_list ? " , " : " ; ";
    text += prefix + " " + type + " " + At(d->name_at).text + " " + unpacked + initial;
  }
  edits.Replace(first.base, group.back()->end, MakeTokens(text, m_context.dialect, At(first.base)));
}

void LOWERING::FlattenArrays() {
  Rescan();
  m_subroutine_ranges.clear();
  for (size_t i = 0; i < Size(); ++i)
    if (At(i).Is(VK_FUNCTION) || At(i).Is(VK_TASK)) {
      const size_t end = SkipToMatchingEnd(m_tokens, i);
      m_subroutine_ranges.emplace_back(i, end);
      i = end - 1;
    }
  const TYPE_WIDTHS widths = Widths();
  m_wildcard_connected = WildcardConnectedNames();
  for (const DECLARATOR& d : m_declarators)
    if (NeedsFlattening(d, widths)) m_flat.insert(ObjectKey(d));
  TOKEN_EDITS edits;
  std::vector<std::pair<size_t, size_t>> replaced;
  // Typedefs the engine cannot read become vectors (their objects are
  // flattened, so only the width matters).
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_TYPEDEF)) continue;
    const size_t name = TypedefNameAt(i);
    if (name <= i + 1 || name >= Size()) continue;
    const ELAB_TOKENS definition(m_tokens.begin() + long(i + 1), m_tokens.begin() + long(name));
    if (!shape_of(definition, widths).complex) continue;
    const std::string width = widths.Width(definition, 0, definition.size());
    if (width.empty()) continue;
    edits.Replace(i + 1, name, MakeTokens("logic [(" + width + ")-1:0]", m_context.dialect, At(i)));
    replaced.emplace_back(i + 1, name);
  }
  // So do function results of such types, and of a named type with
  // dimensions; the function's locals and its callers' objects are
  // flattened alike, so only the width matters.
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_FUNCTION)) continue;
    size_t from = i + 1;
    while (from < Size() && (At(from).Is(VK_AUTOMATIC) || At(from).Is(VK_STATIC))) ++from;
    size_t name = std::min(FindAtDepth0(m_tokens, i + 1, VT_LPAREN), FindAtDepth0(m_tokens, i + 1, VT_SEMI));
    while (name > from && !IsIdentifier(At(name - 1))) --name;
    if (name <= from + 1) continue;  // no result type written
    const ELAB_TOKENS result(m_tokens.begin() + long(from), m_tokens.begin() + long(name - 1));
    const bool named = IsIdentifier(result.front());  // a type name, not a name inside a bound
    const bool dimensioned = std::any_of(result.begin(), result.end(), [](const ELAB_TOKEN& t) { return t.Is(VT_LBRACKET); });
    if (!shape_of(result, widths).complex && !(named && dimensioned)) continue;
    const std::string width = widths.Width(result, 0, result.size());
    if (width.empty()) continue;
    const char* sign = widths.IsSigned(result, 0, result.size()) ? "signed " : "";
    edits.Replace(from, name - 1, MakeTokens(std::string("logic ") + sign + "[(" + width + ")-1:0]", m_context.dialect, At(from)));
    replaced.emplace_back(from, name - 1);
  }
  for (const DECLARATOR& d : m_declarators)
    if (IsTypeName(d.name)) m_flat.erase(ObjectKey(d));
  // Declarations, a statement (or a port list entry) at a time.
  for (size_t k = 0; k < m_declarators.size();) {
    size_t e = k + 1;
    while (e < m_declarators.size() && m_declarators[e].base == m_declarators[k].base) ++e;
    std::vector<const DECLARATOR*> group;
    bool any = false;
    for (size_t g = k; g < e; ++g) {
      group.push_back(&m_declarators[g]);
      any |= m_flat.count(ObjectKey(m_declarators[g])) != 0;
    }
    if (any) {
      RewriteDeclaration(group, widths, edits);
      replaced.emplace_back(group.front()->base, group.back()->end);
    }
    k = e;
  }
  std::sort(replaced.begin(), replaced.end());
  size_t next = 0;
  for (size_t i = 0; i < Size();) {
    while (next < replaced.size() && replaced[next].second <= i) ++next;
    if (next < replaced.size() && replaced[next].first <= i) {
      i = replaced[next].second;
      continue;
    }
    size_t after = 0, end = 0;
    std::string prefix;
    const OBJECT_TYPE* object = nullptr;
    if (FlatObjectAt(i, after, prefix, object)) {
      bool signed_member = false;
      std::string text = SelectionText(after, prefix, *object, widths, end, &signed_member);
      if (signed_member && IsReadSelection(i, end)) text = "$signed(" + text + ")";
      if (end > after) edits.Replace(i, end, MakeTokens(text, m_context.dialect, At(i)));
      i = std::max(end, i + 1);
      continue;
    }
    ++i;
  }
  ApplyEdits(edits);
  ExportFlatObjects();
  ExportInterfaceMembers();
}

void LOWERING::FlattenInterfaceStructParameters() {
  if (!m_unit.IsInterface()) return;
  Rescan();
  const TYPE_WIDTHS widths = Widths();
  std::unordered_map<std::string, const OBJECT_TYPE*> parameters;
  TOKEN_EDITS edits;
  for (const DECLARATOR& d : m_declarators) {
    if (!d.parameter || d.in_subroutine || d.in_block) continue;
    const OBJECT_TYPE& type = m_types.at(ObjectKey(d));
    if (!type.unpacked.empty() || !shape_of(type.type, widths).is_struct) continue;
    const std::string width = widths.Width(type.type, 0, type.type.size());
    if (width.empty()) continue;
    edits.Replace(d.type_from, d.type_to, MakeTokens("logic [(" + width + ")-1:0]", m_context.dialect, At(d.type_from)));
    parameters[d.name] = &type;
  }
  if (parameters.empty()) return;
  for (size_t i = 0; i + 2 < Size(); ++i) {
    auto parameter = parameters.find(At(i).text);
    if (parameter == parameters.end() || !IsIdentifier(At(i)) || !At(i + 1).Is(VT_DOT)) continue;
    if (i > 0 && (At(i - 1).Is(VT_DOT) || At(i - 1).Is(VT_SCOPE))) continue;
    size_t end = i + 1;
    const std::string text = SelectionText(i + 1, At(i).text, *parameter->second, widths, end);
    if (end <= i + 1) continue;
    edits.Replace(i, end, MakeTokens(text, m_context.dialect, At(i)));
    i = end - 1;
  }
  ApplyEdits(edits);
}

// A package's flattened objects, for the units that select them.
void LOWERING::ExportFlatObjects() {
  if (!m_unit.IsPackage() || !m_context.packages) return;
  PACKAGE_SCOPE& scope = (*m_context.packages)[m_unit.ModuleName()];
  const TYPE_WIDTHS widths = Widths();
  for (const auto& [name, object] : m_types) {
    // Struct-typed objects too: the engine cannot select a member through
    // the package's name.
    if (name.find('@') != std::string::npos) continue;  // a subroutine's own
    if (!m_flat.count(name) && !shape_of(object.type, widths).is_struct) continue;
    scope.flat[name] = {Qualified(object.type, scope), Qualified(object.unpacked, scope), Qualified(object.full, scope),
                        object.flat_all};
  }
}

}  // namespace Verific
