// Parameter values as HDL literals. The host hands each value as text with a
// value kind (ACF_PARAMETER_KIND); its typed notation puts a kind letter or
// two before a quoted text (X"1F", SB"101", UF"1.5", P"10 ns", E"IDLE") or
// writes an aggregate as A(element, ...). These functions turn such a value
// into the Verilog or VHDL literal the kit takes as a parameter override.
//
// A value the parameter cannot take (an invalid digit of a VHDL value, a
// kind the language cannot pass, an aggregate for a type that has no
// elements) is refused: the caller reports it and does not elaborate.
#pragma once

#include <optional>
#include <string>

namespace Verific {
class VhdlIdDef;
}

struct ZELT2_LITERAL {
  std::optional<std::string> text;  // none: the value gives no literal
  unsigned kind = 0;                // the kind the text was read as
  bool refused = false;
  std::string why;  // of a refusal, when more than "no literal" can be said

  static ZELT2_LITERAL of(std::string text, unsigned kind) { return {std::move(text), kind, false, {}}; }
  static ZELT2_LITERAL none(unsigned kind) { return {std::nullopt, kind, false, {}}; }
  static ZELT2_LITERAL refuse(std::string why = {}) { return {std::nullopt, 0, true, std::move(why)}; }
};

// The Verilog literal of a value of that kind. A digit outside the base of
// a hexadecimal or octal notation counts as 0 (with a debug line); refused
// only for such a notation, or a binary one, without digits. A number with
// an exponent (1e3, -2.5E-3) stays the number. E"NAME" (or a name of the
// enumeration-literal kind) stays a name, for the kit to resolve in the
// top's scope (one that names nothing is text there); so does a plain NAME
// or PACKAGE::NAME where names_constants (the parameter's type takes
// enumeration literals) and the kind does not say text, and any other plain
// name is text. A quoted text stays text; a text's control characters are
// written as escapes.
ZELT2_LITERAL zelt2_verilog_literal(const std::string& value, unsigned kind, bool names_constants = false);

// The VHDL literal of a value of that kind for the generic (its type decides
// between readings); the generic may be null only for texts that need no
// type.
ZELT2_LITERAL zelt2_vhdl_literal(const std::string& value, unsigned kind, const Verific::VhdlIdDef* generic);

// The literal and kind of an untyped VHDL text, for the object (generic or
// element) whose type decides, or null.
ZELT2_LITERAL zelt2_classify_vhdl_text(const std::string& text, const Verific::VhdlIdDef* object);

// The VHDL aggregate written by an A(...) text (or an S"..." or B"..." text
// for an element of an array or record) for the object of that type, at the
// dimension of the object's array the text stands for (1 for a generic).
ZELT2_LITERAL zelt2_vhdl_aggregate(const std::string& text, const Verific::VhdlIdDef* object, unsigned dimension);
