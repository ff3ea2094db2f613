/*
 * Describes one module of the engine's netlist in VHDL terms and maps the names the engine made
 * back to VHDL ones. VHDL_MODULE is built from a chosen entity and architecture with its generic
 * values, or, for an unbound component, from the component declaration alone. Its constructor
 * fills in the ports, attributes, parameters and cell name. Later, Match, Leaves, InstanceName,
 * StateNames and MemoryInit parse engine names by walking the architecture's labelled blocks and
 * generate statements, binding for-generate parameters on the way, and per-region name tables and
 * if-generate decisions are cached in the module on first use. VHDL_RESOLVER::Module starts from
 * one module and recurses through the engine's cells, making one module per engine module name.
 * lay_out_leaves splits an object into named bit ranges, and VhdlTypeRange builds the database's
 * type ranges from the same subtypes.
 */
#include "verific/elaborate/VhdlModule.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "verific/database/Bus.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"
#include "verific/elaborate/QuotedText.h"
#include "verific/database/ViewKinds.h"

namespace Verific {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The values of an entity's integer generics as the VHDL engine spells them
// in a module's name: "unit_v1_v2...", one decimal per generic in order
// (a negative value as its 64-bit two's complement); empty when the name
// is not of that form (other kinds of values are hashed into it).
std::vector<int64_t> EngineNameIntegers(const std::string& engine_name, const std::string& unit, size_t count) {
  std::string prefix = unit;
  for (char& c : prefix) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Example: for unit "Fifo", two generics and the engine name "fifo_8_16", the prefix "fifo_"
  // matches and "8" then "16" are read, giving {8, 16}; "fifo_8", "fifo_8_x" and any call with
  // zero generics give nothing.
  if (!count || !starts_with(engine_name, prefix + "_")) return {};
  std::vector<int64_t> values;
  size_t at = prefix.size();
  while (at < engine_name.size() && engine_name[at] == '_') {
    const size_t end = std::min(engine_name.find('_', at + 1), engine_name.size());
    const std::string digits = engine_name.substr(at + 1, end - at - 1);
    // A piece must have 1 to 20 decimal digits; strtoull sets errno on overflow, so a value beyond
    // 64 bits also gives nothing.
    if (digits.empty() || digits.size() > 20 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return {};
    errno = 0;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
    if (errno) return {};
    // The cast turns the two's complement spelling back into a signed value, e.g.
    // 18446744073709551615 becomes -1.
    values.push_back(int64_t(uint64_t(value)));
    at = end;
  }
  if (values.size() != count) return {};
  return values;
}

int clamp(int64_t value) { return int(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value))); }

bool has_record(const VHDL_SUBTYPE& subtype) {
  if (subtype.IsRecord()) return true;
  return subtype.IsArray() && subtype.element && has_record(*subtype.element);
}

// The subtype of an array's elements along its first dimension.
VHDL_SUBTYPE first_dimension_element(const VHDL_SUBTYPE& array) {
  // For a multidimensional array, the element along the first dimension is the same array without
  // its first index, e.g. (0 to 3, 0 to 7) gives (0 to 7) of the same elements.
  if (array.index.size() > 1) {
    VHDL_SUBTYPE rest = array;
    rest.index.erase(rest.index.begin());
    return rest;
  }
  return array.element ? *array.element : VHDL_SUBTYPE{};
}

// One bit of the standard logic types: no type range of its own.
bool is_plain_bit(const VHDL_SUBTYPE& subtype) {
  const std::string base = subtype.BaseName();
  return base == "std_ulogic" || base == "bit" || base == "boolean";
}

bool is_state_type(const VHDL_SUBTYPE& subtype) {
  // State types are enumerations with at least two literals, other than the bit types and
  // character.
  if (!subtype.IsEnum() || is_plain_bit(subtype) || subtype.BaseName() == "character") return false;
  return subtype.Literals().size() >= 2;
}

// The user's attributes that ask to keep a signal.
bool is_keep(const std::string& attribute, const std::string& value) {
  // The attribute name must match exactly, while the value is lowercased first, so "TRUE" and
  // "True" count as well as "1".
  static const char* const kKeep[] = {"keep", "syn_keep", "preserve", "syn_preserve"};
  const std::string v = [&] {
    std::string l = value;
    for (char& c : l) c = char(std::tolower(static_cast<unsigned char>(c)));
    return l;
  }();
  if (v != "true" && v != "1") return false;
  for (const char* keep : kKeep)
    if (attribute == keep) return true;
  return false;
}

std::string bits_of(uint64_t value, unsigned width) {
  std::string bits(width, '0');
  // The lowest bit comes last, e.g. bits_of(5, 4) is "0101"; positions past bit 63 stay '0'.
  for (unsigned k = 0; k < width && k < 64; ++k) bits[width - 1 - k] = char('0' + ((value >> k) & 1));
  return bits;
}

std::string attribute_text(const VHDL_VALUE& value, const VhdlExpression* written) {
  std::string chars;
  // Character values are quoted, other known values are printed, and an unevaluated value falls
  // back to its source text, or to empty when there is none.
  if (value.AsChars(chars)) return QuotedAttributeText(chars);
  if (value.Known()) return VhdlValueText(value);
  return written ? written->Image() : std::string();
}

std::vector<const VhdlIdDef*> signals_of(const VhdlDeclarationList* declarations) {
  std::vector<const VhdlIdDef*> signals;
  if (!declarations) return signals;
  // Only signal declarations count, and every id of a multi-name declaration is listed in order.
  for (const VhdlDeclaration* declaration : *declarations) {
    if (declaration->KindCode() != VhdlKind::OBJECT_DECL) continue;
    const auto* object = static_cast<const VhdlObjectDecl*>(declaration);
    if (object->ObjectClass() != VT_SIGNAL) continue;
    for (const VhdlIdDef* id : object->Ids()) signals.push_back(id);
  }
  return signals;
}

// A one-dimensional array (a port, signal or record field declared by id)
// whose range the kit could not compute, with the range the engine's width
// of it gives.
VHDL_SUBTYPE completed_range(VHDL_SUBTYPE subtype, const VhdlIdDef& id, unsigned width, VHDL_EVALUATOR& evaluator) {
  const VhdlSubtypeIndication* indication = id.SubtypeIndication();
  const VhdlRangeList* index = indication ? indication->IndexConstraint() : nullptr;
  // Only an array with one index whose range is unknown, a known element subtype and one written
  // index constraint qualifies; anything else comes back unchanged.
  if (!subtype.IsArray() || subtype.index.size() != 1 || subtype.index[0].known || !subtype.element || !index ||
      index->Size() != 1)
    return subtype;
  const unsigned element = VhdlSubtypeCertainWidth(*subtype.element);
  // The engine's width must be a whole number of elements: 32 bits of 8-bit elements give a range
  // of length 4 built from the written constraint, while 30 bits leave the subtype as it was.
  if (!element || width % element) return subtype;
  subtype.index[0] = evaluator.RangeOfLength((*index)[0], int64_t(width / element));
  return subtype;
}

}  // namespace

namespace {

// How an object's leaves are laid out. A leaf whose width the kit cannot
// tell for certain (an integer or an array whose range comes through a
// user's function) takes `fill` bits and is counted in `unknown`; given an
// evaluator, such an array declared with one index range takes the range
// of that length.
struct LEAF_LAYOUT {
  std::vector<NAME_LEAF>& out;
  // The bits a leaf of unknown width takes; it is 0 in a first pass, which leaves such leaves
  // empty.
  unsigned fill = 0;
  unsigned unknown = 0;
  // When set, an unknown array that has a declaring id is tried with completed_range.
  VHDL_EVALUATOR* evaluator = nullptr;
  size_t most = SIZE_MAX;  // leaves wanted: past them the widths answered are not whole
};

// Lays out the leaves of an object of the subtype (declared by `declared`,
// where known), answering its width: a record's comes from its fields' as
// they are laid out, so a record nested deep is measured once.
unsigned lay_out_leaves(const VHDL_SUBTYPE& subtype, const VhdlIdDef* declared, const std::string& base,
                        unsigned offset, linefile_type linefile, LEAF_LAYOUT& layout) {
  // Fields follow one another from offset; a field that answers 0 makes the whole record answer 0.
  if (subtype.IsRecord()) {
    unsigned at = offset;
    bool measured = true;
    for (const VHDL_FIELD& field : subtype.fields) {
      // Stops once most leaves exist, which is how VhdlFirstLeaf lays out a single leaf.
      if (layout.out.size() >= layout.most) break;
      const unsigned width = lay_out_leaves(field.subtype, field.id, base + "." + field.name, at, linefile, layout);
      measured = measured && width;
      at += width;
    }
    return measured ? at - offset : 0;
  }
  // An array holding records is unrolled element by element, each named with its index
  // (base[0]..., base[1]...). The leftmost element takes the highest offset: with 3 elements of 8
  // bits, p = 0 starts at offset + 16.
  if (subtype.IsArray() && has_record(subtype) && !subtype.index.empty() && subtype.index[0].known) {
    const VHDL_SUBTYPE element = first_dimension_element(subtype);
    const unsigned element_width = VhdlSubtypeCertainWidth(element);
    const int64_t count = subtype.index[0].Length();
    unsigned width = 0;
    for (int64_t p = 0; p < count && layout.out.size() < layout.most; ++p) {
      const int64_t index = subtype.index[0].ascending ? subtype.index[0].left + p : subtype.index[0].left - p;
      width += lay_out_leaves(element, nullptr, base + "[" + std::to_string(index) + "]",
                              offset + unsigned(count - 1 - p) * element_width, linefile, layout);
    }
    return width;
  }
  // Anything else is one leaf; a width of 0 on a subtype that is not null counts as unknown and
  // takes the fill.
  unsigned width = VhdlSubtypeCertainWidth(subtype);
  if (!width && !VhdlSubtypeIsNull(subtype)) {
    ++layout.unknown;
    width = layout.fill;
    // When the filled width completes the written range exactly, the leaf is laid out again with
    // the completed subtype, so it gets its real bounds.
    if (width && declared && layout.evaluator) {
      const VHDL_SUBTYPE completed = completed_range(subtype, *declared, width, *layout.evaluator);
      if (VhdlSubtypeCertainWidth(completed) == width)
        return lay_out_leaves(completed, nullptr, base, offset, linefile, layout);
    }
  }
  NAME_LEAF leaf;
  leaf.name = base;
  leaf.offset = offset;
  leaf.width = width;
  leaf.linefile = linefile;
  // A vector of single bits with a known range keeps its bounds, e.g. (7 downto 0) gives left 7
  // and right 0; other wide or array leaves count down from width - 1 to 0.
  if (subtype.IsArray() && subtype.index.size() == 1 && subtype.index[0].known && subtype.element &&
      VhdlSubtypeWidth(*subtype.element) == 1) {
    leaf.vector = true;
    leaf.left = clamp(subtype.index[0].left);
    leaf.right = clamp(subtype.index[0].right);
  } else if (width > 1 || subtype.IsArray()) {
    leaf.vector = true;
    leaf.left = int(width) - 1;
    leaf.right = 0;
  }
  layout.out.push_back(leaf);
  return width;
}

}  // namespace

// Lays out only the first leaf of an object, giving the name and position its first bits take.
bool VhdlFirstLeaf(const VHDL_SUBTYPE& subtype, const std::string& base, NAME_LEAF& leaf) {
  std::vector<NAME_LEAF> leaves;
  LEAF_LAYOUT layout{leaves};
  layout.most = 1;
  lay_out_leaves(subtype, nullptr, base, 0, 0, layout);
  if (leaves.empty()) return false;
  leaf = std::move(leaves[0]);
  return true;
}

// Returns a new TypeRange, or null when an array lacks an element or a known range; a record field
// without a range of its own gets a 0..0 scalar.
TypeRange* VhdlTypeRange(const VHDL_SUBTYPE& subtype) {
  const std::string name = subtype.MarkName();
  if (subtype.IsRecord()) {
    auto* record = new TypeRangeRecord(name.c_str());
    for (const VHDL_FIELD& field : subtype.fields) {
      TypeRange* range = VhdlTypeRange(field.subtype);
      record->AddField(field.name.c_str(), range ? range : new TypeRangeScalar(field.subtype.MarkName().c_str(), 0, 0));
    }
    return record;
  }
  if (subtype.IsArray()) {
    if (!subtype.element || subtype.index.empty()) return nullptr;
    for (const VHDL_RANGE& range : subtype.index)
      if (!range.known) return nullptr;
    TypeRange* element = nullptr;
    // Single-bit elements that are not records need no element range, so the innermost array is
    // given null as its element.
    if (VhdlSubtypeWidth(*subtype.element) != 1 || has_record(*subtype.element)) {
      element = VhdlTypeRange(*subtype.element);
      if (!element) return nullptr;
    }
    // The dimensions wrap from the last one inward, so the first index becomes the outermost
    // range.
    for (size_t k = subtype.index.size(); k-- > 0;)
      element = new TypeRangeArray(name.c_str(), clamp(subtype.index[k].left), clamp(subtype.index[k].right), element, true);
    return element;
  }
  if (subtype.IsEnum()) {
    const unsigned width = VhdlSubtypeWidth(subtype);
    if (is_plain_bit(subtype) || !width) return new TypeRangeScalar(name.c_str(), 0, 0);
    auto* range = new TypeRangeEnum(name.c_str(), width);
    const std::vector<std::string> literals = subtype.Literals();
    // Literal k is encoded in width bits, e.g. with width 2 the third literal (k = 2) gets
    // "2'b10".
    for (size_t k = 0; k < literals.size(); ++k)
      range->AddLiteral(literals[k].c_str(), (std::to_string(width) + "'b" + bits_of(k, width)).c_str());
    return range;
  }
  if (subtype.IsInteger() && subtype.range.known)
    return new TypeRangeScalar(name.c_str(), clamp(subtype.range.Low()), clamp(subtype.range.High()));
  // Other subtypes that have a base become 0..0 scalars; those without one give null.
  return subtype.base ? new TypeRangeScalar(name.c_str(), 0, 0) : nullptr;
}

VHDL_MODULE::VHDL_MODULE(const VHDL_DECLARED_VALUES& declared, const VHDL_CHOICE* choice,
                         const VhdlComponentDecl* component, VHDL_ENV env, const std::string& engine_name,
                         bool env_is_defaults, const std::string& engine_unit)
    : m_declared(declared), m_choice(choice ? *choice : VHDL_CHOICE{}), m_component(component), m_env(std::move(env)) {
  language = "vhdl";
  Describe(engine_name, env_is_defaults, engine_unit);
}

// engine_unit: the name the engine knows the entity by, when not its own.
void VHDL_MODULE::Describe(const std::string& engine_name, bool env_is_defaults, const std::string& engine_unit) {
  const VhdlInterfaceList* generics = nullptr;
  // With a chosen entity, names, ports and attributes come from it; state_signals and kept_signals
  // come from the architecture's signals, the latter being those with a keep attribute whose value
  // reads true.
  if (m_choice.entity) {
    const VhdlEntityDecl& entity = *m_choice.entity;
    unit_name = entity.UnitName();
    view_name = m_choice.architecture->UnitName();
    library = UnitLibrary(&entity);
    linefile = entity.Linefile();
    generics = entity.GenericClause();
    MakePorts(entity.PortClause());
    CollectAttributes(entity.Declarations());
    CollectAttributes(m_choice.architecture->Declarations());
    state_signals = StateSignals();
    for (const VhdlIdDef* signal : signals_of(&m_choice.architecture->Declarations()))
      for (const auto& [attribute, value] : Attributes(signal->IdName()))
        if (is_keep(attribute, value)) kept_signals.push_back(signal->IdName());
  } else {
    // Without an entity the module is a black box: named after its component, or after the
    // engine's name when there is no component, in library work.
    unknown = true;
    unit_name = m_component && m_component->Id() ? m_component->Id()->IdName() : engine_name;
    view_name = unit_name;
    library = "work";
    linefile = m_component ? m_component->Linefile() : 0;
    if (m_component) {
      generics = m_component->GenericClause();
      MakePorts(m_component->PortClause());
    }
  }
  // Parameters, and the cell's name: the unit's, with the generics whose
  // values differ from the defaults. A value the kit does not know is read
  // from the engine's module name where that is certain, else shown as "?"
  // (the library keeps cell names apart); the engine's name itself is
  // never shown.
  std::vector<const VhdlIdDef*> ids;
  // Every generic id in declaration order, one for each name of a multi-name declaration.
  if (generics)
    for (const VhdlInterfaceDecl* decl : *generics)
      for (const VhdlIdDef* id : *decl->IdList()) ids.push_back(id);
  VHDL_EVALUATOR evaluator(m_declared, m_env);
  evaluator.KeepTypeSubtypes();
  // Each generic's value where it is held: among the module's values, or
  // those read from the engine's name; none is copied.
  const VHDL_VALUE unknown;
  std::vector<const VHDL_VALUE*> values;
  values.reserve(ids.size());
  parameters.reserve(ids.size());
  // values[k] points into m_env or at the shared unknown value, and may later be pointed into
  // named_values.
  for (const VhdlIdDef* id : ids) {
    const VHDL_VALUE* found = m_env.Find(id);
    values.push_back(found ? found : &unknown);
  }
  const bool unknown_value = std::any_of(values.begin(), values.end(), [](const VHDL_VALUE* v) { return !v->Known(); });
  // The engine's name tells the values only when every generic is an integer.
  const auto all_integer = [&] {
    return std::all_of(ids.begin(), ids.end(), [&](const VhdlIdDef* id) { return evaluator.SubtypeOf(id).IsInteger(); });
  };
  std::vector<VHDL_VALUE> named_values;
  // The engine's name is read only when some value is unknown and every generic is an integer;
  // each unknown value then takes the integer found at its place.
  if (unknown_value && all_integer()) {
    const std::vector<int64_t> named =
        EngineNameIntegers(engine_name, engine_unit.empty() ? unit_name : engine_unit, ids.size());
    named_values.reserve(named.size());  // the pointers into it stay valid
    for (size_t k = 0; k < named.size(); ++k)
      if (!values[k]->Known()) values[k] = &named_values.emplace_back(VHDL_VALUE::Integer(named[k]));
  }
  // A top given no values holds its defaults already: they are not worked
  // out, nor held, twice.
  VHDL_ENV worked_out;
  if (!env_is_defaults) worked_out = EntityGenerics(generics, m_declared, {});
  const VHDL_ENV& defaults = env_is_defaults ? m_env : worked_out;
  std::string differing;
  // A known value becomes a parameter with its upper-case type mark, kept once in parameter_types.
  for (size_t k = 0; k < ids.size(); ++k) {
    const VHDL_VALUE& value = *values[k];
    const std::string text = VhdlValueText(value);
    if (value.Known())
      parameters.push_back(
          {ids[k]->IdName(), text, parameter_types.insert(upper(evaluator.SubtypeOf(ids[k]).MarkName())).first->c_str()});
    const VHDL_VALUE* standard = defaults.Find(ids[k]);
    // Unknown values, and those not equal to their defaults, enter the cell name: unit fifo with
    // depth 8 against a default of 4 gives "fifo(depth=8)", and an unknown width adds "width=?".
    if (!value.Known() || !standard || !(*standard == value))
      differing += (differing.empty() ? "" : ",") + std::string(ids[k]->IdName()) + "=" + (text.empty() ? "?" : text);
  }
  cell_name = differing.empty() ? unit_name : unit_name + "(" + differing + ")";
}

void VHDL_MODULE::MakePorts(const VhdlInterfaceList* ports) {
  if (!ports) return;
  VHDL_EVALUATOR evaluator(m_declared, m_env);
  auto add = [&](std::string engine_name, std::string kit_name, const VhdlIdDef* id, const VhdlIdDef* declared,
                 const VHDL_SUBTYPE& subtype) {
    // Null ports are listed by their kit names; for a black box, each other port is also listed
    // with its direction and width.
    if (VhdlSubtypeIsNull(subtype)) null_ports.push_back(kit_name);
    else if (unknown)
      box_ports.push_back({engine_name, id->IsInputPort() ? "input" : id->IsOutputPort() ? "output" : "inout",
                           VhdlSubtypeWidth(subtype)});
    // try_emplace keeps the first port of each engine name in the index, while m_ports holds every
    // port in declaration order.
    m_port_index.try_emplace(engine_name, m_ports.size());
    m_ports.push_back({std::move(engine_name), std::move(kit_name), id, declared, subtype});
  };
  for (const VhdlInterfaceDecl* decl : *ports)
    for (const VhdlIdDef* id : *decl->IdList()) {
      const VHDL_SUBTYPE subtype = evaluator.SubtypeOf(id);
      // The engine splits a record port into one port per field.
      if (subtype.IsRecord()) {
        for (const VHDL_FIELD& field : subtype.fields)
          add(std::string(id->IdName()) + "_" + field.name, std::string(id->IdName()) + "." + field.name, id,
              field.id, field.subtype);
      } else {
        add(id->IdName(), id->IdName(), id, id, subtype);
      }
    }
}

void VHDL_MODULE::CollectAttributes(const VhdlDeclarationList& declarations) {
  VHDL_EVALUATOR evaluator(m_declared, m_env);
  for (const VhdlDeclaration* declaration : declarations) {
    if (declaration->KindCode() != VhdlKind::ATTRIBUTE_SPEC) continue;
    const auto* spec = static_cast<const VhdlAttributeSpec*>(declaration);
    if (!spec->Designator()) continue;
    const std::string value = attribute_text(evaluator.Value(spec->Value()), spec->Value());
    // Specifications on the entity or architecture itself are filed under the empty name, others
    // under each item they name, in order.
    const bool whole_unit = spec->EntityClass() == VT_ENTITY || spec->EntityClass() == VT_ARCHITECTURE;
    for (const VhdlExpression* named : spec->Entities()) {
      // Keyword entries and unnamed items are skipped.
      if (named->KindCode() == VhdlKind::KEYWORD_VALUE || !named->Designator()) continue;
      m_attributes[whole_unit ? std::string() : std::string(named->Designator())].emplace_back(spec->Designator(), value);
    }
  }
}

const std::vector<unsigned>& VHDL_MODULE::REGION_NAMES::Candidates(std::string_view name,
                                                                  std::vector<unsigned>& scratch) const {
  scratch.clear();
  const std::vector<unsigned>* first = nullptr;
  // The first label found is returned by reference without copying; only a second one turns
  // scratch into a merged, sorted copy of the positions.
  auto add = [&](std::string_view label) {
    auto found = labels.find(label);
    if (found == labels.end()) return;
    if (!first) {
      first = &found->second;
      return;
    }
    if (scratch.empty()) scratch = *first;
    scratch.insert(scratch.end(), found->second.begin(), found->second.end());
  };
  // No label is longer than the longest: the rest of a long engine name is
  // neither hashed nor searched for '_' at every region it passes.
  if (name.size() <= longest_label) add(name);
  // Each prefix before an underscore may be a label, e.g. "gen_n1_u0" tries "gen" and "gen_n1",
  // besides the whole name when it is short enough.
  for (size_t at = name.find('_'); at != std::string_view::npos && at <= longest_label; at = name.find('_', at + 1))
    add(name.substr(0, at));
  if (scratch.empty()) return first ? *first : scratch;
  std::sort(scratch.begin(), scratch.end());
  return scratch;
}

const VHDL_MODULE::REGION_NAMES& VHDL_MODULE::NamesOf(const VhdlStatementList& statements,
                                                      const VhdlDeclarationList* declarations) const {
  // The table is built once per statement list and cached in m_names by the list's address; later
  // calls return the same table.
  auto [entry, made] = m_names.try_emplace(&statements);
  REGION_NAMES& names = entry->second;
  if (!made) return names;
  for (const VhdlIdDef* id : signals_of(declarations)) {
    // Of signals sharing a name, the first one declared is kept; the longest lengths bound the
    // lookups in MatchIn and Candidates.
    names.signals.try_emplace(id->IdName(), id);
    names.longest_signal = std::max(names.longest_signal, std::strlen(id->IdName()));
  }
  if (declarations) names.specifications = ConfigurationSpecifications(*declarations);
  for (unsigned k = 0; k < statements.Size(); ++k)
    if (const VhdlIdDef* label = statements[k]->Label()) {
      // Each label maps to every statement position that carries it.
      names.labels[label->IdName()].push_back(k);
      names.longest_label = std::max(names.longest_label, std::strlen(label->IdName()));
    }
  return names;
}

namespace {

// What entering a region adds to a match's path, taken back on leaving it:
// the path is one object all along a search, so a name that leads N
// regions deep costs N steps, not N copies of a path N long.
class PATH_STEP {
 public:
  PATH_STEP(VHDL_MATCH& path, const VhdlStatement* statement)
      : m_path(path), m_region(path.region, statement), m_kit_name(path.kit_name.size()) {}
  ~PATH_STEP() {
    // On leaving, kit_name is cut back to its length on entry; if a parameter was bound, bound
    // drops and the value it shadowed is restored, or the parameter is removed.
    m_path.kit_name.resize(m_kit_name);
    if (!m_parameter) return;
    --m_path.bound;
    if (m_had_value) m_path.env.Add(m_parameter, VHDL_VALUE{}).first->value = std::move(m_value);
    else m_path.env.Remove(m_parameter);
  }
  PATH_STEP(const PATH_STEP&) = delete;
  PATH_STEP& operator=(const PATH_STEP&) = delete;

  // A generate parameter's value within the region.
  void Bind(const VhdlIdDef* parameter, VHDL_VALUE value) {
    auto [slot, made] = m_path.env.Add(parameter, VHDL_VALUE{});
    m_parameter = parameter;
    ++m_path.bound;
    // A parameter already in env (bound by an outer region) keeps its old value here, to be
    // restored by the destructor.
    m_had_value = !made;
    if (m_had_value) m_value = std::move(slot->value);
    slot->value = std::move(value);
  }

 private:
  VHDL_MATCH& m_path;
  VHDL_REGION::SCOPE m_region;
  size_t m_kit_name;
  const VhdlIdDef* m_parameter = nullptr;
  bool m_had_value = false;
  VHDL_VALUE m_value;
};

// The iteration of a for-generate an engine name starts with ("n1_", "n2_",
// ... from the left bound): the iteration from 0 and the length of the
// prefix; false when the name does not start so.
bool generate_iteration(std::string_view rest, int64_t& iteration, size_t& length) {
  size_t digits = 1;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  // Example: "n3_u0" stops the digits at 2, giving iteration 2 and length 3, so "u0" is left;
  // "n_u0", "n12" and "x1_" are refused.
  if (rest.size() < 2 || rest[0] != 'n' || digits == 1 || digits >= rest.size() || rest[digits] != '_') return false;
  iteration = std::strtoll(std::string(rest.substr(1, digits - 1)).c_str(), nullptr, 10) - 1;
  length = digits + 1;
  return true;
}

}  // namespace

bool VHDL_MODULE::MatchIn(std::string_view name, const VhdlStatementList& statements,
                          const VhdlDeclarationList* declarations, VHDL_MATCH& path, bool signal,
                          VHDL_MATCH& out) const {
  const REGION_NAMES& names = NamesOf(statements, declarations);
  // A signal name is first looked up whole among the region's signals; a hit copies the path and
  // appends the signal's name.
  if (signal && name.size() <= names.longest_signal) {
    auto found = names.signals.find(name);
    if (found != names.signals.end()) {
      out = path;
      out.signal = found->second;
      out.kit_name = path.kit_name + found->second->IdName();
      return true;
    }
  }
  std::vector<unsigned> scratch;
  for (const unsigned position : names.Candidates(name, scratch)) {
    const VhdlStatement* statement = statements[position];
    const std::string_view label = statement->Label()->IdName();
    // inside means the name goes on past this label after an underscore, as block and generate
    // names do; rest is what follows.
    const bool inside = name.size() > label.size() && name[label.size()] == '_' &&
                        name.substr(0, label.size()) == label;  // name is "label_..."
    const std::string_view rest = inside ? name.substr(label.size() + 1) : std::string_view();
    switch (statement->KindCode()) {
      case VhdlKind::COMPONENT_INSTANTIATION:
        // An instance matches only the whole name, and only when an instance is sought.
        if (signal || name != label) break;
        out = path;
        out.statement = static_cast<const VhdlComponentInstantiationStatement*>(statement);
        out.kit_name = path.kit_name;
        out.kit_name += label;
        return true;
      case VhdlKind::BLOCK_STATEMENT: {
        if (!inside) break;
        const auto* block = static_cast<const VhdlBlockStatement*>(statement);
        // kit_name gains "label." for the search inside the block; the step takes it back on
        // leaving, after any match has been copied to out.
        PATH_STEP step(path, statement);
        path.region.specifications.push_back(NamesOf(block->Statements(), &block->Declarations()).specifications);
        path.kit_name.append(label).push_back('.');
        if (MatchIn(rest, block->Statements(), &block->Declarations(), path, signal, out)) return true;
        break;
      }
      case VhdlKind::GENERATE_STATEMENT: {
        if (!inside) break;
        const auto* generate = static_cast<const VhdlGenerateStatement*>(statement);
        std::string_view inner = rest;
        PATH_STEP step(path, statement);
        if (generate->Scheme() == VT_FOR) {
          int64_t iteration = 0;
          size_t length = 0;
          if (!generate_iteration(rest, iteration, length)) break;
          VHDL_EVALUATOR evaluator(m_declared, path.env);
          const VHDL_RANGE range = evaluator.Range(static_cast<const VhdlDiscreteRange*>(generate->SchemeExpression()));
          // The engine's iteration counts from the left bound: with range 2 to 5, "n1_" means 2,
          // with 5 downto 2 it means 5, and with an unknown range the iteration itself is used.
          const int64_t value = range.known ? (range.ascending ? range.left + iteration : range.left - iteration) : iteration;
          if (generate->Parameter()) step.Bind(generate->Parameter(), VHDL_VALUE::Integer(value));
          path.kit_name.append(label).append("[").append(std::to_string(value)).append("].");
          inner = rest.substr(length);
        } else {
          path.kit_name.append(label).push_back('.');
        }
        // Each body the conditions allow is searched in turn, with its specifications pushed and
        // taken back if nothing matches.
        for (const VhdlGenerateBody* body : generate->Bodies()) {
          if (!Enters(*body, path)) continue;
          const size_t outer = path.region.specifications.size();
          path.region.specifications.push_back(NamesOf(body->Statements(), &body->Declarations()).specifications);
          if (MatchIn(inner, body->Statements(), &body->Declarations(), path, signal, out)) return true;
          path.region.specifications.resize(outer);
        }
        break;
      }
      default: break;
    }
  }
  return false;
}

bool VHDL_MODULE::Enters(const VhdlGenerateBody& body, const VHDL_MATCH& path) const {
  if (!body.Condition()) return true;
  auto holds = [&] {
    VHDL_EVALUATOR evaluator(m_declared, path.env);
    const VHDL_VALUE condition = evaluator.Value(body.Condition());
    // Only a condition known to be false keeps the body out; an unknown one lets it be searched.
    return !(condition.kind == VHDL_VALUE::ENUM && !condition.IsTrue());
  };
  // With a generate parameter bound the answer can change from one iteration to the next, so it is
  // computed each time; otherwise it is cached per body in m_entered.
  if (path.bound) return holds();
  auto [entered, made] = m_entered.try_emplace(&body, false);
  if (made) entered->second = holds();
  return entered->second;
}

bool VHDL_MODULE::Match(const std::string& engine_name, bool signal, VHDL_MATCH& match) const {
  if (!m_choice.architecture) return false;
  VHDL_MATCH path;
  // The search starts at the architecture with the module's own generic values and its top-level
  // configuration specifications.
  path.region.unit = m_choice.architecture;
  path.region.configuration = m_choice.configuration;
  path.region.specifications.push_back(
      NamesOf(m_choice.architecture->Statements(), &m_choice.architecture->Declarations()).specifications);
  path.env = m_env;
  return MatchIn(engine_name, m_choice.architecture->Statements(), &m_choice.architecture->Declarations(), path, signal,
                 match);
}

bool VHDL_MODULE::Leaves(const std::string& engine_name, bool is_port, unsigned width,
                         std::vector<NAME_LEAF>& leaves) const {
  leaves.clear();
  std::string kit_name;
  VHDL_SUBTYPE subtype;
  const VhdlIdDef* declared = nullptr;
  linefile_type lf = 0;
  VHDL_MATCH match;
  const VHDL_ENV* env = &m_env;
  // A port is found by its engine name, with the subtype kept when the ports were made; a signal
  // is found by Match, and its subtype is evaluated with the generate parameters bound on the way.
  if (is_port) {
    auto found = m_port_index.find(engine_name);
    if (found == m_port_index.end()) return false;
    const PORT& port = m_ports[found->second];
    kit_name = port.kit_name;
    subtype = port.subtype;
    declared = port.declared;
    lf = port.id->Linefile();
  } else {
    if (!Match(engine_name, true, match)) return false;
    kit_name = match.kit_name;
    env = &match.env;
    declared = match.signal;
    lf = declared->Linefile();
  }
  VHDL_EVALUATOR evaluator(m_declared, *env);
  if (!is_port) subtype = evaluator.SubtypeOf(declared);
  LEAF_LAYOUT layout{leaves};
  layout.evaluator = &evaluator;
  lay_out_leaves(subtype, declared, kit_name, 0, lf, layout);
  auto total = [&] {
    unsigned bits = 0;
    for (const NAME_LEAF& leaf : leaves) bits += leaf.width;
    return bits;
  };
  // One leaf the kit cannot measure has the bits the others leave of the
  // engine's width; two or more could share them in many ways.
  const unsigned measured = total();
  // Example: a record of a 4-bit field and a field of unknown width, with engine width 12,
  // measures 4 in the first pass, so the second pass gives the unknown field 8 bits.
  const bool filled = layout.unknown == 1 && measured < width;
  if (filled) {
    leaves.clear();
    layout.fill = width - measured;
    lay_out_leaves(subtype, declared, kit_name, 0, lf, layout);
  }
  if ((layout.unknown && !filled) || total() != width || leaves.empty()) {
    // The kit cannot tell the layout: one object of the engine's width.
    leaves.assign(1, NAME_LEAF{});
    leaves[0].name = kit_name;
    leaves[0].width = width;
    leaves[0].vector = width > 1 || subtype.IsArray();
    leaves[0].left = int(width) - 1;
    leaves[0].linefile = lf;
  }
  // The answer is true whenever the name was found, even if the layout fell back to one leaf.
  return true;
}

std::string VHDL_MODULE::InstanceName(const std::string& engine_name) const {
  VHDL_MATCH match;
  // Empty when the engine name matches no instance.
  return Match(engine_name, false, match) ? match.kit_name : std::string();
}

std::vector<std::pair<std::string, std::string>> VHDL_MODULE::Attributes(const std::string& name) const {
  auto found = m_attributes.find(name);
  // The attributes of a name in the order found; the empty name gives those on the entity or
  // architecture.
  return found == m_attributes.end() ? std::vector<std::pair<std::string, std::string>>{} : found->second;
}

void VHDL_MODULE::RegisterTypeRanges(Netlist& netlist) const {
  // For each port without a type range yet, one is registered under its VHDL name, with the
  // direction of the port.
  for (const PORT& port : m_ports) {
    if (netlist.FindTypeRange(port.id->IdName())) continue;
    VHDL_EVALUATOR evaluator(m_declared, m_env);
    const PortBus* bus = netlist.FindPortBus(port.id->IdName());
    const unsigned width = bus ? bus->Width() : 0;
    // The width of the port's bus, 0 when there is none, completes a range the kit could not
    // compute.
    const VHDL_SUBTYPE subtype = completed_range(evaluator.SubtypeOf(port.id), *port.id, width, evaluator);
    TypeRange* range = VhdlTypeRange(subtype);
    if (!range) continue;
    range->SetPortDirection(port.id->IsInputPort() ? DIR_IN : port.id->IsOutputPort() ? DIR_OUT : DIR_INOUT);
    netlist.RegisterTypeRange(port.id->IdName(), range);
  }
  if (!m_choice.architecture) return;
  VHDL_EVALUATOR evaluator(m_declared, m_env);
  for (const VhdlIdDef* signal : signals_of(&m_choice.architecture->Declarations())) {
    const VHDL_SUBTYPE subtype = evaluator.SubtypeOf(signal);
    // Plain bits and names already registered are skipped, and a signal gets a range only when its
    // first leaf names a net or bus of the netlist.
    if (is_plain_bit(subtype) || netlist.FindTypeRange(signal->IdName())) continue;
    NAME_LEAF leaf;
    if (!VhdlFirstLeaf(subtype, signal->IdName(), leaf)) continue;
    const char* first = leaf.name.c_str();
    if (!netlist.FindNet(first) && !netlist.FindNetBus(first)) continue;
    if (TypeRange* range = VhdlTypeRange(subtype)) netlist.RegisterTypeRange(signal->IdName(), range);
  }
}

std::vector<std::string> VHDL_MODULE::StateNames(const std::string& register_name) const {
  VHDL_MATCH match;
  if (!Match(register_name, true, match)) return {};
  VHDL_EVALUATOR evaluator(m_declared, match.env);
  // The literals of the matched signal's subtype; nothing when the register name matches no
  // signal.
  return evaluator.SubtypeOf(match.signal).Literals();
}

std::string VHDL_MODULE::MemoryInit(const std::string& memory_name, unsigned width, unsigned size,
                                    bool by_offset) const {
  VHDL_MATCH match;
  if (!Match(memory_name, true, match) || !match.signal) return {};
  // The initial value is found by the signal's id among the declared values; without one there is
  // no init.
  const VhdlExpression* initial = m_declared.Find(match.signal);
  if (!initial) return {};
  VHDL_EVALUATOR evaluator(m_declared, match.env);
  const VHDL_SUBTYPE subtype = evaluator.SubtypeOf(match.signal);
  // Left element first, which is the highest address unless the engine
  // addresses an ascending range by offset.
  std::string bits = VhdlValueBits(evaluator.Value(initial, &subtype), subtype);
  // A result of other than width × size bits is dropped.
  if (bits.size() != size_t(width) * size) return {};
  if (by_offset && !subtype.index.empty() && subtype.index[0].ascending) {
    std::string reversed;
    reversed.reserve(bits.size());
    // Words are taken from the last to the first: with size 2 and width 4, "00011111" becomes
    // "11110001".
    for (size_t word = size; word-- > 0;) reversed.append(bits, word * width, width);
    bits = std::move(reversed);
  }
  return bits;
}

std::vector<std::string> VHDL_MODULE::StateSignals() const {
  std::vector<std::string> names;
  if (!m_choice.architecture) return names;
  VHDL_EVALUATOR evaluator(m_declared, m_env);
  for (const VhdlIdDef* signal : signals_of(&m_choice.architecture->Declarations()))
    if (is_state_type(evaluator.SubtypeOf(signal))) names.push_back(signal->IdName());
  return names;
}

void VHDL_RESOLVER::Module(const std::string& engine_name, const VHDL_CHOICE& choice, VHDL_ENV env,
                           bool env_is_defaults) {
  // One module per engine name: a name seen before is skipped, even during its own recursion,
  // because m_out is filled before the children are visited.
  if (m_out.count(engine_name)) return;
  auto engine_unit = m_engine_units.find(choice.entity);
  auto made = std::make_unique<VHDL_MODULE>(m_declared, &choice, nullptr, std::move(env), engine_name, env_is_defaults,
                                            engine_unit != m_engine_units.end() ? engine_unit->second : std::string());
  const VHDL_MODULE* module = made.get();
  m_out[engine_name] = std::move(made);
  auto cells = m_modules.find(engine_name);
  if (cells == m_modules.end()) return;
  // Each cell whose type is an engine module not yet described is matched to its instance
  // statement, bound, and given generics evaluated with the match's values.
  for (const ENGINE_CELL_VIEW& cell : cells->second) {
    if (!m_modules.count(cell.type) || m_out.count(cell.type)) continue;
    VHDL_MATCH match;
    if (!module->Match(cell.name, false, match) || !match.statement) continue;
    VHDL_BINDING binding;
    if (!BindInstance(*match.statement, match.region, m_is_verilog, m_context, binding)) continue;
    VHDL_ENV child = InstanceGenerics(*match.statement, binding, m_declared, match.env);
    // An entity binding recurses, an unbound component gets a black-box module from its
    // declaration, and other bindings make no module.
    if (binding.kind == VHDL_BINDING::ENTITY)
      Module(cell.type, binding.choice, std::move(child));
    else if (binding.kind == VHDL_BINDING::UNBOUND)
      m_out[cell.type] =
          std::make_unique<VHDL_MODULE>(m_declared, nullptr, binding.component, std::move(child), cell.type);
  }
}

}  // namespace Verific
