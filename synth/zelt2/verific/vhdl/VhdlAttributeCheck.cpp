// Attribute names: the predefined attributes by a table of what they
// return, user-defined ones by their declaration.
#include <cstring>

#include "verific/vhdl/VhdlPseudoTypes.h"
#include "verific/vhdl/VhdlTypeChecker.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

// What a predefined attribute returns.
enum class RESULT : unsigned char {
  BOOLEAN,      // 'event, 'ascending, ...
  UNIVERSAL,    // 'length, 'pos: universal_integer
  STRING,       // 'image, 'path_name, ...
  TIME,         // 'last_event, 'last_active
  BIT,          // 'transaction
  PREFIX,       // the prefix' type: 'last_value, 'val, 'succ, 'delayed, ...
  BOUND,        // 'left, 'high, ...: the scalar prefix' type or the array's index type
  NOT_A_VALUE,  // 'range, 'base, 'subtype, 'element: judged where used
};

// What its argument must be.
enum class ARGUMENT : unsigned char {
  NONE_OR_DIMENSION,  // an optional dimension number (universal_integer)
  PREFIX_TYPE,        // a value of the prefix' type ('succ, 'image, 'pos)
  INTEGER_ANY,        // an integer value of any integer type ('val)
  STRING,             // 'value
  TIME,               // 'delayed, 'stable, 'quiet
  ANY,
};

struct ATTRIBUTE_RULE {
  const char* name;
  RESULT result;
  ARGUMENT argument;
};

constexpr ATTRIBUTE_RULE kAttributes[] = {
    {"left", RESULT::BOUND, ARGUMENT::NONE_OR_DIMENSION},
    {"right", RESULT::BOUND, ARGUMENT::NONE_OR_DIMENSION},
    {"high", RESULT::BOUND, ARGUMENT::NONE_OR_DIMENSION},
    {"low", RESULT::BOUND, ARGUMENT::NONE_OR_DIMENSION},
    {"length", RESULT::UNIVERSAL, ARGUMENT::NONE_OR_DIMENSION},
    {"ascending", RESULT::BOOLEAN, ARGUMENT::NONE_OR_DIMENSION},
    {"range", RESULT::NOT_A_VALUE, ARGUMENT::NONE_OR_DIMENSION},
    {"reverse_range", RESULT::NOT_A_VALUE, ARGUMENT::NONE_OR_DIMENSION},
    {"image", RESULT::STRING, ARGUMENT::PREFIX_TYPE},
    {"value", RESULT::PREFIX, ARGUMENT::STRING},
    {"pos", RESULT::UNIVERSAL, ARGUMENT::PREFIX_TYPE},
    {"val", RESULT::PREFIX, ARGUMENT::INTEGER_ANY},
    {"succ", RESULT::PREFIX, ARGUMENT::PREFIX_TYPE},
    {"pred", RESULT::PREFIX, ARGUMENT::PREFIX_TYPE},
    {"leftof", RESULT::PREFIX, ARGUMENT::PREFIX_TYPE},
    {"rightof", RESULT::PREFIX, ARGUMENT::PREFIX_TYPE},
    {"event", RESULT::BOOLEAN, ARGUMENT::ANY},
    {"active", RESULT::BOOLEAN, ARGUMENT::ANY},
    {"stable", RESULT::BOOLEAN, ARGUMENT::TIME},
    {"quiet", RESULT::BOOLEAN, ARGUMENT::TIME},
    {"driving", RESULT::BOOLEAN, ARGUMENT::ANY},
    {"last_event", RESULT::TIME, ARGUMENT::ANY},
    {"last_active", RESULT::TIME, ARGUMENT::ANY},
    {"last_value", RESULT::PREFIX, ARGUMENT::ANY},
    {"driving_value", RESULT::PREFIX, ARGUMENT::ANY},
    {"delayed", RESULT::PREFIX, ARGUMENT::TIME},
    {"transaction", RESULT::BIT, ARGUMENT::ANY},
    {"simple_name", RESULT::STRING, ARGUMENT::ANY},
    {"path_name", RESULT::STRING, ARGUMENT::ANY},
    {"instance_name", RESULT::STRING, ARGUMENT::ANY},
    {"base", RESULT::NOT_A_VALUE, ARGUMENT::ANY},
    {"subtype", RESULT::NOT_A_VALUE, ARGUMENT::ANY},
    {"element", RESULT::NOT_A_VALUE, ARGUMENT::ANY},
    {"converse", RESULT::NOT_A_VALUE, ARGUMENT::ANY},
    {"index", RESULT::NOT_A_VALUE, ARGUMENT::ANY},
};

const ATTRIBUTE_RULE* FindRule(const char* name) {
  for (const ATTRIBUTE_RULE& rule : kAttributes)
    if (std::strcmp(rule.name, name) == 0) return &rule;
  return nullptr;
}

}  // namespace

// The prefix' type (a type mark names its own), or null when unknown.
VhdlIdDef* VhdlTypeChecker::PrefixType(VhdlExpression* prefix) {
  if (prefix->KindCode() == VhdlKind::SIMPLE_NAME || prefix->KindCode() == VhdlKind::SELECTED_NAME) {
    MEANING meaning;
    Denote(prefix, meaning);
    if (meaning.what == MEANING::WHAT::VALUE) return meaning.type;
    if (meaning.what != MEANING::WHAT::IDS) return nullptr;
    VhdlIdDef* id = meaning.ids.front();
    if (id->IsType()) return Base(id);
    return IsObject(id) || id->IdKind() == VhdlIdKind::FUNCTION ? TypeOfId(id) : nullptr;
  }
  const VhdlTypeSet types = Types(prefix);
  return types.Size() == 1 && !types.IsAny() ? types[0] : nullptr;
}

// The declarations of the design unit a name denotes, or null.
const VhdlScope* VhdlTypeChecker::UnitRegion(VhdlExpression* prefix) {
  if (prefix->KindCode() != VhdlKind::SIMPLE_NAME && prefix->KindCode() != VhdlKind::SELECTED_NAME) return nullptr;
  MEANING meaning;
  Denote(prefix, meaning);
  if (meaning.what != MEANING::WHAT::IDS) return nullptr;
  const VhdlDesignUnit* unit = meaning.ids.front()->DesignUnit();
  return unit ? unit->LocalScope() : nullptr;
}

VhdlTypeSet VhdlTypeChecker::AttributeTypes(VhdlAttributeName* name) {
  const ATTRIBUTE_RULE* rule = FindRule(name->Attribute());
  VhdlTypeSet types;
  if (!rule) {  // a user-defined attribute
    VhdlIdVector ids;
    m_scope->LookupAll(name->Attribute(), ids);
    PrefixType(name->Prefix());
    // A unit's attribute is declared where the unit is: work.e'latency.
    if (const VhdlScope* region = ids.empty() ? UnitRegion(name->Prefix()) : nullptr)
      region->LookupAll(name->Attribute(), ids);
    if (ids.empty() || ids.front()->IdKind() != VhdlIdKind::ATTRIBUTE) {
      if (ids.empty()) Report(VhdlMsg::kAttributeNotDeclared, name->Linefile(), name->Attribute());
      return VhdlTypeSet::Any();
    }
    types.Add(TypeOfId(ids.front()));
    return types;
  }
  VhdlIdDef* prefix = PrefixType(name->Prefix());
  switch (rule->result) {
    case RESULT::BOOLEAN: types.Add(Boolean()); break;
    case RESULT::UNIVERSAL: types.Add(VhdlPseudoTypes::Get().universal_integer); break;
    case RESULT::STRING: types.Add(StandardType(STD::STRING)); break;
    case RESULT::TIME: types.Add(StandardType(STD::TIME)); break;
    case RESULT::BIT: types.Add(StandardType(STD::BIT)); break;
    case RESULT::PREFIX: types.Add(prefix); break;
    case RESULT::BOUND: {
      if (KindOf(prefix) == VhdlTypeKind::ARRAY || KindOf(prefix) == VhdlTypeKind::ACCESS) {
        types.Add(IndexType(Dereferenced(prefix), 0));  // other dimensions: unknown, as is any
        if (name->Argument()) return VhdlTypeSet::Any();
      } else {
        types.Add(prefix);
      }
      break;
    }
    case RESULT::NOT_A_VALUE: return VhdlTypeSet::Any();
  }
  return types;
}

void VhdlTypeChecker::CheckAttribute(VhdlAttributeName* name, VhdlIdDef* expected) {
  const VhdlTypeSet types = Types(name);
  if (VhdlExpression* argument = name->Argument()) {
    const ATTRIBUTE_RULE* rule = FindRule(name->Attribute());
    VhdlIdDef* type = nullptr;
    switch (rule ? rule->argument : ARGUMENT::ANY) {
      case ARGUMENT::NONE_OR_DIMENSION: type = VhdlPseudoTypes::Get().universal_integer; break;
      case ARGUMENT::PREFIX_TYPE: type = PrefixType(name->Prefix()); break;
      case ARGUMENT::STRING: type = StandardType(STD::STRING); break;
      case ARGUMENT::TIME: type = StandardType(STD::TIME); break;
      case ARGUMENT::INTEGER_ANY:
      case ARGUMENT::ANY: break;
    }
    Check(argument, type);
  }
  if (expected && !FitsAny(expected, types)) ReportMismatch(name, expected);
}

}  // namespace Verific
