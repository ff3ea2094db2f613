// Whether the select bits of an engine one-hot selection ($pmux) are never
// on together. The engine puts overlapping case items into one such cell
// only where the source declared them parallel (a unique case); simulation
// still takes the first matching item there, which a selector, whose
// selects must exclude each other, does not give.
#pragma once

namespace Verific {

class MODULE_IMPORT;
struct CELL;

// True when the cell's selects are provably exclusive: each is an equality
// of bits with a constant, or an OR of such, and every two of them require
// some bit to differ. False when they may overlap or the kit cannot tell.
bool SelectsExclusive(MODULE_IMPORT& module, const CELL& cell);

}  // namespace Verific
