// Type parameters, which the engine does not know. Each set of types a unit
// is instantiated with makes a variant of the unit, a module of its own: the
// variant declares each type parameter as a typedef of the type bound to it
// (the instance's, or the default), and the header's uses of it are written
// out. The types an instance gives are written in the instance's scope: its
// own typedefs are written out, and its values (parameters, genvars) become
// value parameters kovane_tp_N of the variant, which the instance sets, so
// that one variant serves every value the engine elaborates.
#include <algorithm>

#include "verific/elaborate/LoweringPasses.h"

namespace Verific {

namespace {

bool is_scoped(const ELAB_TOKENS& tokens, size_t k, size_t from, size_t to) {
  return (k > from && tokens[k - 1].Is(VT_SCOPE)) || (k > from && tokens[k - 1].Is(VT_DOT)) ||
         (k + 1 < to && tokens[k + 1].Is(VT_SCOPE));
}

// [from, to) with each name `bound` knows written out as its type, the
// packed dimensions after the name put inside it (`T [N-1:0]` is N of T).
// signed_elements: where a signed type gets dimensions of the use's own
// (the first such place; 0: none).
ELAB_TOKENS written_out(const ELAB_TOKENS& tokens, size_t from, size_t to,
                        const std::function<const ELAB_TOKENS*(size_t)>& bound, linefile_type& signed_elements) {
  ELAB_TOKENS out;
  for (size_t k = from; k < to; ++k) {
    const ELAB_TOKENS* type = bound(k);
    if (!type) {
      out.push_back(tokens[k]);
      continue;
    }
    const size_t dimensions = DimensionsEnd(tokens, k + 1, to);
    if (!signed_elements && dimensions > k + 1 && SignedBase(*type)) signed_elements = tokens[k].linefile;
    ELAB_TOKENS definition = *type;
    for (ELAB_TOKEN& token : definition) token.linefile = tokens[k].linefile;
    const ELAB_TOKENS outer = written_out(tokens, k + 1, dimensions, bound, signed_elements);
    const ELAB_TOKENS whole = WithOuterDimensions(definition, outer, 0, outer.size());
    out.insert(out.end(), whole.begin(), whole.end());
    k = dimensions - 1;
  }
  return out;
}

// Appends one item of a list, a comma before it when it is not the first.
void append_item(ELAB_TOKENS& list, ELAB_TOKENS item, const ELAB_TOKEN& at) {
  if (item.empty()) return;
  if (!list.empty()) list.push_back(MakeToken(VT_COMMA, ",", at));
  item.front().gap = true;
  list.insert(list.end(), item.begin(), item.end());
}

}  // namespace

void LOWERING::BindTypeParameters() {
  const size_t keyword = UnitKeyword();
  if (keyword >= Size()) return;
  size_t header_end = FindAtDepth0(m_tokens, keyword, VT_SEMI);
  if (header_end >= Size()) return;
  struct BOUND {
    std::string name;
    ELAB_TOKENS type;
  };
  std::vector<BOUND> header_bound;
  // The type an unscoped name at k of tokens (spanning [from, to)) is bound
  // to in `list`; null for any other token.
  auto bound_in = [](const ELAB_TOKENS& tokens, size_t k, size_t from, size_t to,
                     const std::vector<BOUND>& list) -> const ELAB_TOKENS* {
    if (!IsIdentifier(tokens[k]) || is_scoped(tokens, k, from, to)) return nullptr;
    for (const BOUND& b : list)
      if (b.name == tokens[k].text) return &b.type;
    return nullptr;
  };
  auto given = [&](const std::string& name) -> const std::string* {
    if (!m_context.type_arguments) return nullptr;
    for (const auto& [parameter, type] : *m_context.type_arguments)
      if (parameter == name) return &type;
    return nullptr;
  };
  // The type bound to a parameter, the earlier ones written out in it.
  auto bind = [&](const std::string& name, size_t from, size_t to, const std::vector<BOUND>& earlier) {
    ELAB_TOKENS type;
    if (const std::string* text = given(name)) type = MakeTokens(*text, m_context.dialect, At(from < Size() ? from : 0));
    else type.assign(m_tokens.begin() + long(from), m_tokens.begin() + long(to));
    if (type.empty()) Refuse("type parameter '" + name + "' without a type", At(from < Size() ? from : 0).linefile);
    linefile_type signed_elements = 0;
    ELAB_TOKENS out = written_out(
        type, 0, type.size(), [&](size_t k) { return bound_in(type, k, 0, type.size(), earlier); }, signed_elements);
    if (signed_elements) Refuse(kSignedElements, signed_elements);
    return out;
  };
  TOKEN_EDITS edits;
  std::string placeholders;
  for (unsigned n = 0; n < m_context.type_placeholders; ++n)
    placeholders += (n ? ", " : "") + std::string("parameter ") + kTypePlaceholder + std::to_string(n) + " = 0";
  size_t hash = keyword;
  while (hash + 1 < header_end && !(At(hash).Is(VT_HASH) && At(hash + 1).Is(VT_LPAREN))) ++hash;
  if (hash + 1 < header_end) {
    const size_t open = hash + 1, close = SkipGroup(m_tokens, open) - 1;
    // The value parameters' items, kept as written; copied only when the
    // list changes, as most have no type parameter and some have many items.
    std::vector<std::pair<size_t, size_t>> values;
    bool type_kind = false;
    for (size_t s = open + 1; s < close;) {
      const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, close), close);
      size_t k = s;
      while (k < e && At(k).Is(ELAB_ATTRIBUTE)) ++k;
      const bool keyword_given = k < e && is_parameter_keyword(At(k).kind);
      if (keyword_given) ++k;
      if (k < e && At(k).Is(VK_TYPE)) {
        type_kind = true;
        ++k;
      } else if (keyword_given || !(k < e && IsIdentifier(At(k)) && (k + 1 == e || At(k + 1).Is(VT_ASSIGN_OP)))) {
        type_kind = false;  // a value parameter with its own type
      }
      if (type_kind && k < e && IsIdentifier(At(k))) {
        const size_t assign = FindAtDepth0(m_tokens, k, VT_ASSIGN_OP);
        header_bound.push_back({At(k).text, bind(At(k).text, assign < e ? assign + 1 : e, e, header_bound)});
      } else {
        values.emplace_back(s, e);
      }
      s = e + 1;
    }
    if (!header_bound.empty() || !placeholders.empty()) {
      ELAB_TOKENS kept;
      for (const auto& [from, to] : values)
        append_item(kept, ELAB_TOKENS(m_tokens.begin() + long(from), m_tokens.begin() + long(to)), At(from));
      if (!placeholders.empty()) append_item(kept, MakeTokens(placeholders, m_context.dialect, At(close)), At(close));
      if (kept.empty()) edits.Remove(hash, close + 1);
      else edits.Replace(open + 1, close, std::move(kept));
    }
  } else if (!placeholders.empty()) {
    size_t name = keyword + 1;
    while (name < Size() && (At(name).Is(VK_STATIC) || At(name).Is(VK_AUTOMATIC))) ++name;
    edits.Insert(name + 1, MakeTokens("#(" + placeholders + ")", m_context.dialect, At(name)));
  }
  // Type parameters of the body: typedefs where they stand.
  std::vector<BOUND> all = header_bound;
  for (size_t i = header_end + 1; i + 1 < Size(); ++i) {
    if (!is_parameter_keyword(At(i).kind) || !At(i + 1).Is(VK_TYPE)) continue;
    const bool local = At(i).Is(VK_LOCALPARAM);
    const size_t semi = FindAtDepth0(m_tokens, i, VT_SEMI);
    std::string typedefs;
    for (size_t s = i + 2; s < semi;) {
      const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, semi), semi);
      if (IsIdentifier(At(s))) {
        const size_t assign = FindAtDepth0(m_tokens, s, VT_ASSIGN_OP);
        const size_t from = assign < e ? assign + 1 : e;
        ELAB_TOKENS type = local ? ELAB_TOKENS(m_tokens.begin() + long(from), m_tokens.begin() + long(e))
                                 : bind(At(s).text, from, e, all);
        typedefs += "typedef " + JoinText(type, 0, type.size()) + " " + At(s).text + "; ";
        all.push_back({At(s).text, std::move(type)});
      }
      s = e + 1;
    }
    edits.Replace(i, semi + 1, MakeTokens(typedefs, m_context.dialect, At(i)));
    i = semi;
  }
  if (!edits.Empty()) ApplyEdits(edits);
  if (header_bound.empty()) return;
  // The header's are typedefs at the start of the body. The header comes
  // before them: its parameters get the types written out, and its ports
  // that use them are declared in the body after the typedefs (the header
  // keeps their names), as the engine reads no struct written out in a port.
  header_end = FindAtDepth0(m_tokens, keyword, VT_SEMI);
  auto bound_at = [&](size_t k) { return bound_in(m_tokens, k, keyword, header_end, header_bound); };
  size_t ports = keyword + 1;
  while (ports < header_end && (At(ports).Is(VK_STATIC) || At(ports).Is(VK_AUTOMATIC))) ++ports;
  ++ports;  // the unit's name
  if (ports + 1 < header_end && At(ports).Is(VT_HASH)) ports = SkipGroup(m_tokens, ports + 1);
  ELAB_TOKENS declarations;
  if (ports < header_end && At(ports).Is(VT_LPAREN)) {
    const size_t close = SkipGroup(m_tokens, ports) - 1;
    bool uses = false;
    for (size_t k = ports + 1; k < close; ++k) uses |= bound_at(k) != nullptr;
    ELAB_TOKENS names;
    if (uses && !MovePortDeclarations(ports, close, names, declarations)) return;
    if (uses) edits.Replace(ports + 1, close, std::move(names));
  }
  const size_t parameters_end = std::min(ports, header_end);
  // The engine reads no struct, union or enumeration written out as a
  // parameter's type: such parameters are declared in the body after the
  // typedefs (an instance names them, which it may do there too).
  auto composite = [&](size_t k) {
    const ELAB_TOKENS* type = bound_at(k);
    return type && std::any_of(type->begin(), type->end(), [](const ELAB_TOKEN& t) {
             return t.Is(VK_STRUCT) || t.Is(VK_UNION) || t.Is(VK_ENUM);
           });
  };
  ELAB_TOKENS moved;
  const ELAB_TOKENS header = KeptHeaderParameters(keyword + 1, parameters_end, composite, moved);
  auto header_bound_at = [&](size_t k) { return bound_in(header, k, 0, header.size(), header_bound); };
  bool header_uses = !moved.empty();
  for (size_t k = 0; k < header.size(); ++k) header_uses |= header_bound_at(k) != nullptr;
  if (header_uses) {
    linefile_type signed_elements = 0;
    edits.Replace(keyword + 1, parameters_end, written_out(header, 0, header.size(), header_bound_at, signed_elements));
    if (signed_elements) Refuse(kSignedElements, signed_elements);
  }
  std::string typedefs;
  for (const BOUND& b : header_bound) typedefs += "typedef " + JoinText(b.type, 0, b.type.size()) + " " + b.name + "; ";
  ELAB_TOKENS body = MakeTokens(typedefs, m_context.dialect, At(header_end));
  body.insert(body.end(), moved.begin(), moved.end());
  body.insert(body.end(), declarations.begin(), declarations.end());
  edits.Insert(header_end + 1, std::move(body));
  ApplyEdits(edits);
}

// The tokens [from, to) of a header with the parameters `composite` marks
// (at any of their tokens) taken out of its list, the list left out when
// none stays; those go to `moved` as declarations for the body, a parameter
// that shares a moved one's declaration with its keyword and type.
ELAB_TOKENS LOWERING::KeptHeaderParameters(size_t from, size_t to, const std::function<bool(size_t)>& composite,
                                           ELAB_TOKENS& moved) const {
  size_t hash = from;
  while (hash + 1 < to && !(At(hash).Is(VT_HASH) && At(hash + 1).Is(VT_LPAREN))) ++hash;
  if (hash + 1 >= to) return ELAB_TOKENS(m_tokens.begin() + long(from), m_tokens.begin() + long(to));
  const size_t open = hash + 1, close = SkipGroup(m_tokens, open) - 1;
  ELAB_TOKENS kept, shared;  // shared: the keyword and type of the last moved declaration
  for (size_t s = open + 1; s < close;) {
    const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, close), close);
    size_t k = s;
    while (k < e && At(k).Is(ELAB_ATTRIBUTE)) ++k;
    const bool continues = k < e && IsIdentifier(At(k)) && (k + 1 == e || At(k + 1).Is(VT_ASSIGN_OP));
    bool move = continues && !shared.empty();
    for (size_t c = s; c < e && !move; ++c) move = composite(c);
    ELAB_TOKENS item(m_tokens.begin() + long(s), m_tokens.begin() + long(e));
    if (!move) {
      append_item(kept, std::move(item), At(s));
      shared.clear();
    } else {
      if (!continues) {
        const size_t name = std::min(FindAtDepth0(m_tokens, k, VT_ASSIGN_OP, e), e) - 1;
        shared.assign(m_tokens.begin() + long(k), m_tokens.begin() + long(name));
      } else {
        item.insert(item.begin() + long(k - s), shared.begin(), shared.end());
      }
      moved.insert(moved.end(), item.begin(), item.end());
      moved.push_back(MakeToken(VT_SEMI, ";", At(e - 1)));
    }
    s = e + 1;
  }
  ELAB_TOKENS out(m_tokens.begin() + long(from), m_tokens.begin() + long(kept.empty() ? hash : open + 1));
  if (!kept.empty()) out.insert(out.end(), kept.begin(), kept.end());
  out.insert(out.end(), m_tokens.begin() + long(kept.empty() ? close + 1 : close), m_tokens.begin() + long(to));
  return out;
}

// The ports of a header list (open, close: its parentheses): their names
// for the header, and their declarations for the body, each token where it
// was written. Interface ports stay in the header, which the engine reads
// beside the body's declarations; a port without a type of its own after
// one is one too. False when a port has no name the kit can find.
bool LOWERING::MovePortDeclarations(size_t open, size_t close, ELAB_TOKENS& names, ELAB_TOKENS& declarations) {
  ELAB_TOKENS prefix;
  const ELAB_TOKEN* direction = nullptr;
  auto range = [&](size_t from, size_t to) { return ELAB_TOKENS(m_tokens.begin() + long(from), m_tokens.begin() + long(to)); };
  bool interface_port = false;
  auto is_interface_type = [&](size_t first, size_t name) {
    return At(first).Is(VK_INTERFACE) ||
           (IsIdentifier(At(first)) && ((first + 1 < name && At(first + 1).Is(VT_DOT)) ||
                                        (m_context.interfaces && m_context.interfaces->count(At(first).text))));
  };
  for (size_t s = open + 1; s < close;) {
    const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, close), close);
    const size_t stop = std::min(FindAtDepth0(m_tokens, s, VT_ASSIGN_OP, e), e);
    size_t name = stop;
    for (size_t k = s; k < stop;) {
      if (At(k).Is(VT_LBRACKET) || At(k).Is(VT_LPAREN)) {
        k = SkipGroup(m_tokens, k);
        continue;
      }
      if (IsIdentifier(At(k))) name = k;
      ++k;
    }
    if (name >= stop) {
      Refuse("a port of a unit with type parameters that the kit cannot declare", At(s).linefile);
      return false;
    }
    size_t first = s;
    while (first < name && At(first).Is(ELAB_ATTRIBUTE)) ++first;
    if (first < name) interface_port = is_interface_type(first, name);
    ELAB_TOKENS item = range(s, first);  // its attributes
    if (first < name) {
      prefix = range(first, name);
      if (interface_port) {  // interface.modport, as the engine reads it: one word
        for (size_t k = 1; k < prefix.size(); ++k) prefix[k].gap = !prefix[k].Is(VT_DOT) && !prefix[k - 1].Is(VT_DOT);
      } else if (is_direction(At(first).kind)) {
        direction = &At(first);
      } else if (direction) {
        prefix.insert(prefix.begin(), MakeToken(direction->kind, direction->text, At(first)));
      }
    }
    for (ELAB_TOKEN token : prefix) {  // a port without a type of its own takes the one before it
      if (first == name) token.linefile = At(name).linefile;
      item.push_back(std::move(token));
    }
    if (!prefix.empty()) item[item.size() - prefix.size()].gap = true;
    const ELAB_TOKENS declarator = range(name, e);
    item.insert(item.end(), declarator.begin(), declarator.end());
    item[item.size() - declarator.size()].gap = true;
    if (interface_port) {
      append_item(names, std::move(item), At(s));
    } else {
      append_item(names, {At(name)}, At(s));
      item.push_back(MakeToken(VT_SEMI, ";", At(e - 1)));
      declarations.insert(declarations.end(), item.begin(), item.end());
    }
    s = e + 1;
  }
  return true;
}

// A type an instance gives, written for the unit it instantiates: this
// unit's typedefs written out, its values as placeholders (`values` holds
// what each placeholder stands for here).
std::string LOWERING::TypeArgumentText(size_t from, size_t to, std::vector<std::string>& values,
                                       bool& signed_elements) const {
  std::function<std::string(const ELAB_TOKENS&, size_t, size_t, unsigned)> write =
      [&](const ELAB_TOKENS& tokens, size_t begin, size_t end, unsigned level) {
        std::string text;
        TYPE_BODIES bodies;
        for (size_t k = begin; k < end; ++k) {
          const ELAB_TOKEN& token = tokens[k];
          bodies.Step(token);
          std::string piece = token.text;
          if (IsIdentifier(token) && !is_scoped(tokens, k, begin, end) && !bodies.Declares(tokens, k, end)) {
            auto local = m_typedefs.find(token.text);
            if (local != m_typedefs.end() && level < 8) {
              // The dimensions after the name are the outer ones.
              const ELAB_TOKENS& definition = local->second;
              const size_t head = TypeHeadEnd(definition), outer = DimensionsEnd(tokens, k + 1, end);
              signed_elements |= outer > k + 1 && SignedBase(definition);
              piece = write(definition, 0, head, level + 1);
              for (const std::string& part : {write(tokens, k + 1, outer, level),
                                              write(definition, head, definition.size(), level + 1)})
                if (!part.empty()) piece += " " + part;
              k = outer - 1;
            } else if (local == m_typedefs.end() && !IsTypeName(token.text)) {
              // A struct's member is one value (the variant's placeholder
              // has no members).
              std::string value = token.text;
              for (; k + 2 < end && tokens[k + 1].Is(VT_DOT) && IsIdentifier(tokens[k + 2]); k += 2)
                value += "." + tokens[k + 2].text;
              auto found = std::find(values.begin(), values.end(), value);
              if (found == values.end()) found = values.insert(values.end(), value);
              piece = kTypePlaceholder + std::to_string(found - values.begin());
            }
          }
          text += (text.empty() ? "" : " ") + piece;
        }
        return text;
      };
  return write(m_tokens, from, to, 0);
}

// What a placeholder is set to: the name of a value; for an object (a type
// written with $bits(signal)), which is no constant, zeros of its width.
std::string LOWERING::PlaceholderValue(const std::string& name) const {
  auto declared = m_types.find(name);
  if (declared == m_types.end()) return name;
  unsigned objects = 0;
  for (const DECLARATOR& d : m_declarators)
    if (d.name == name) objects += d.parameter ? 2 : 1;
  if (objects != 1) return name;
  const ELAB_TOKENS& full = declared->second.full;
  const std::string width = Widths().Width(full, 0, full.size());
  return width.empty() ? name : "{(" + width + "){1'b0}}";
}

// An instance of a unit no file defines stays a black box, which has no
// parameters the engine could give a type: its type values are left out (the
// engine reads none), its other values kept.
void LOWERING::DropTypeArguments(size_t i, TOKEN_EDITS& edits) const {
  if (!At(i + 1).Is(VT_HASH) || !At(i + 2).Is(VT_LPAREN)) return;
  const size_t open = i + 2, close = SkipGroup(m_tokens, open) - 1;
  std::string kept;
  bool dropped = false;
  for (size_t s = open + 1; s < close;) {
    const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, close), close);
    const bool named = At(s).Is(VT_DOT) && s + 2 < e && At(s + 2).Is(VT_LPAREN);
    const size_t from = named ? s + 3 : s;
    const bool scoped = from + 3 < e && IsIdentifier(At(from)) && At(from + 1).Is(VT_SCOPE);
    const size_t head = scoped ? from + 2 : from;
    const bool type = head < e && (among(At(head).kind, kTypeKeywords) || At(head).Is(VK_STRUCT) ||
                                   At(head).Is(VK_UNION) || At(head).Is(VK_ENUM) ||
                                   (IsIdentifier(At(head)) && IsTypeName(At(head).text)));
    if (named && type) dropped = true;
    else kept += (kept.empty() ? "" : ", ") + JoinText(m_tokens, s, e);
    s = e + 1;
  }
  if (!dropped) return;
  edits.Replace(i + 1, close + 1, MakeTokens(kept.empty() ? "" : "#(" + kept + ")", m_context.dialect, At(i)));
}

void LOWERING::RewriteTypeArguments() {
  if (!m_context.parameters_of || !m_context.type_variant) return;
  TOKEN_EDITS edits;
  for (size_t i = BodyStart(); i + 2 < Size(); ++i) {
    if (!StartsInstantiation(i)) continue;
    const std::vector<std::pair<std::string, bool>>* parameters = m_context.parameters_of(At(i).text);
    if (!parameters && m_context.unit_known && !m_context.unit_known(At(i).text)) DropTypeArguments(i, edits);
    if (!parameters) continue;
    std::vector<std::pair<std::string, std::string>> types;
    std::vector<std::string> values;
    std::string list;
    size_t end = i + 1;
    if (At(i + 1).Is(VT_HASH) && At(i + 2).Is(VT_LPAREN)) {
      const size_t open = i + 2, close = SkipGroup(m_tokens, open) - 1;
      size_t position = 0;
      for (size_t s = open + 1; s < close; ++position) {
        const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, close), close);
        std::string name;
        size_t from = s, to = e;
        if (At(s).Is(VT_DOT) && s + 2 < e && At(s + 2).Is(VT_LPAREN)) {
          name = At(s + 1).text;
          from = s + 3;
          to = SkipGroup(m_tokens, s + 2) - 1;
        } else if (position < parameters->size()) {
          name = (*parameters)[position].first;
        } else {
          Refuse("a parameter value beyond the parameters of '" + At(i).text + "'", At(s).linefile);
        }
        bool is_type = false;
        for (const auto& [parameter, type] : *parameters)
          if (parameter == name) is_type = type;
        bool signed_elements = false;
        if (is_type && from < to) types.emplace_back(name, TypeArgumentText(from, to, values, signed_elements));
        else if (!name.empty() && from < to) list += (list.empty() ? "." : ", .") + name + "(" + JoinText(m_tokens, from, to) + ")";
        if (signed_elements) Refuse(kSignedElements, At(from).linefile);
        s = e + 1;
      }
      end = close + 1;
    }
    for (size_t n = 0; n < values.size(); ++n)
      list += (list.empty() ? "." : ", .") + (kTypePlaceholder + std::to_string(n)) + "(" + PlaceholderValue(values[n]) + ")";
    const std::string engine = m_context.type_variant(At(i).text, types, unsigned(values.size()));
    if (engine.empty()) continue;
    edits.Replace(i, end, MakeTokens(EscapedName(engine) + (list.empty() ? "" : " #(" + list + ")"), m_context.dialect, At(i)));
    i = end - 1;
  }
  ApplyEdits(edits);
}

}  // namespace Verific
