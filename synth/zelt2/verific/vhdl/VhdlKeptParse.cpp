/*
 * Holds parses kept for later analysis in one table keyed by path, built on first use. Each kept
 * parse's arena is trimmed before it is stored, and taking a parse removes it.
 */
#include "verific/vhdl/VhdlKeptParse.h"

#include "verific/util/KeptParses.h"

namespace Verific {

namespace {

KEPT_PARSES<VhdlKeptParse>& kept_parses() {
  static KEPT_PARSES<VhdlKeptParse> kept;
  return kept;
}

}  // namespace

void KeepVhdlParse(const char* path, std::unique_ptr<VhdlKeptParse> parse) {
  if (parse && parse->arena) parse->arena->Trim();
  kept_parses().Keep(path, std::move(parse));
}

std::unique_ptr<VhdlKeptParse> TakeVhdlKeptParse(const char* path) { return kept_parses().Take(path); }

void DropVhdlKeptParses() { kept_parses().Drop(); }

}  // namespace Verific
