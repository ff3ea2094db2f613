"""The kit message dispatch: for each section of the kit message callback
(errors, warnings, infos), one branch per host number that the section's kit-id
map yields, each reading the kit's arguments and calling the number's factory.

A branch follows from the factory's parameters: the instance context first for
an instance-aware factory, the location text at the placeholder the text names
with "at" (or "in"), and one kit argument per other placeholder, in order,
read as its letter says. The kit's own format of every kit id mapped to the
number must supply at least those arguments, of the same kinds in the same
order, except that a floating-point argument may fill a text placeholder
(shown as the kit's conversion writes it); further kit arguments are not read
(the texts of 19590 and 19591 do not show the kit's character). A kit id
without a format passes nothing, so its number must take no kit argument.
"""
from __future__ import annotations

import re
from dataclasses import dataclass

from . import cpp
from .catalogue import CatalogueError

SECTIONS = (('E', 'ERROR', 'error'), ('W', 'WARNING', 'warning'), ('I', 'INFO', 'info'))

LOCATION = re.compile(r'\b(?:at|in) %(\d+)!s!')
KIT_CONVERSION = re.compile(r'%[-+ #0-9.]*([a-zA-Z%])')
# The kind of argument each printf conversion letter of the kit reads.
KIT_KINDS = {'s': 's', 'd': 'd', 'i': 'd', 'u': 'u', 'x': 'u', 'X': 'u', 'o': 'u', 'c': 'c',
             'e': 'f', 'E': 'f', 'f': 'f', 'F': 'f', 'g': 'f', 'G': 'f'}
# The kind of argument a placeholder letter takes.
PLACEHOLDER_KINDS = {'s': 's', 'd': 'd', 'u': 'u', 'x': 'u', 'c': 'c'}

# How a branch reads one kit argument into a local, by the letter it reads.
READS = {
    's': 'const std::string {name} = kit_text(va_arg(args, const char*));',
    'd': 'const int {name} = va_arg(args, int);',
    'u': 'const unsigned {name} = va_arg(args, unsigned);',
    'x': 'const unsigned {name} = va_arg(args, unsigned);',
    'c': 'const char {name} = static_cast<char>(va_arg(args, int));',
}
FLOAT_READ = 'const std::string {name} = kit_float_text({conversion}, va_arg(args, double));'


@dataclass
class Branch:
    number: int
    message: object       # the catalogue row the branch makes
    instance: bool        # the factory takes the instance context first
    location: int         # the location's placeholder number
    reads: list           # (letter, kit conversion or None), one per kit argument read


def kit_conversions(kit_format, kit_id, number, where):
    """(kind, conversion text) of each argument the kit's format reads."""
    found = []
    for match in KIT_CONVERSION.finditer(kit_format):
        letter = match.group(1)
        if letter == '%':
            continue
        if letter not in KIT_KINDS:
            raise CatalogueError(f'{where}: the format of {kit_id} (mapped to {number}) has the conversion '
                                 f'"{match.group(0)}", which the dispatch cannot read')
        found.append((KIT_KINDS[letter], match.group(0)))
    return found


def check_kit_format(message, kit_id, kit_format, letters):
    """The conversion of each kit argument read: None where the letter says
    how to read it, the kit's conversion for a floating-point argument."""
    where = message.where
    if kit_format is None:
        if letters:
            raise CatalogueError(f'{where}: the kit has no format for {kit_id}, but {message.id} takes '
                                 f'{len(letters)} kit argument(s)')
        return []
    supplied = kit_conversions(kit_format, kit_id, message.id, where)
    if len(supplied) < len(letters):
        raise CatalogueError(f'{where}: the format of {kit_id} supplies {len(supplied)} argument(s), '
                             f'{message.id} takes {len(letters)}')
    conversions = []
    for position, (letter, (kind, conversion)) in enumerate(zip(letters, supplied), 1):
        if kind == 'f' and letter == 's':
            conversions.append(conversion)
        elif kind == PLACEHOLDER_KINDS[letter]:
            conversions.append(None)
        else:
            raise CatalogueError(f'{where}: kit argument {position} of {kit_id} is "{conversion}", '
                                 f'but {message.id} reads it for a "{letter}" placeholder')
    return conversions


def make_branch(message, section_letter, kit_ids, kit_formats):
    where = message.where
    if message.shape not in ('error', 'instance'):
        raise CatalogueError(f'{where}: {message.id} is mapped by the {section_letter} kit-id map, but its '
                             f'shape "{message.shape}" is not one the dispatch calls (error or instance)')
    location = LOCATION.search(message.text)
    if not location or int(location.group(1)) > len(message.params):
        raise CatalogueError(f'{where}: the text of {message.id} names no location ("at %N!s!" or "in %N!s!")')
    location = int(location.group(1))
    letters = [letter for n, letter in enumerate(message.params, 1) if n != location]
    reads = None
    for kit_id in sorted(kit_ids):
        conversions = check_kit_format(message, kit_id, kit_formats.get(kit_id), letters)
        if reads is not None and conversions != reads:
            raise CatalogueError(f'{where}: the kit ids mapped to {message.id} pass different arguments')
        reads = conversions
    return Branch(message.id, message, message.shape == 'instance', location,
                  list(zip(letters, reads)))


def branches(messages, kit_formats, kit_map, section_letter):
    """The section's branches in number order, from its kit-id map (kit id to value)."""
    by_id = {m.id: m for m in messages}
    ids_by_number = {}
    for kit_id, value in kit_map.items():
        if value >= 0:
            ids_by_number.setdefault(value, []).append(kit_id)
    result = []
    for number in sorted(ids_by_number):
        message = by_id.get(number)
        if message is None or not message.has_factory:
            raise CatalogueError(f'the {section_letter} kit-id map sends {", ".join(sorted(ids_by_number[number]))} '
                                 f'to {number}, which has no factory')
        result.append(make_branch(message, section_letter, ids_by_number[number], kit_formats))
    return result


# The kind of value fill_args takes for a placeholder letter.
FILL_KINDS = {'s': 's', 'd': 'd', 'c': 'd', 'u': 'u', 'x': 'u'}


def branch_table(name, section_branches, catalogue_index):
    """How each branch of a section calls the builder; parallel to its rows."""
    lines = []
    for b in section_branches:
        floats = [conversion for _, conversion in b.reads if conversion]
        if floats:
            lines.append(f'constexpr const char* kFloats{b.number}[] = {{{", ".join(map(cpp.literal, floats))}}};')
    lines.append(f'constexpr KIT_BRANCH {name}[] = {{')
    for b in section_branches:
        letters = ', '.join(f"'{FILL_KINDS[letter]}'" for letter in b.message.params)
        floats = f'kFloats{b.number}' if any(conversion for _, conversion in b.reads) else 'nullptr'
        lines.append(f'    {{{catalogue_index[b.number]}u, call_builder<{letters}>, {floats}}},')
    lines += ['};', '']
    return lines


# The letters a dispatch row holds, its NUL included (the row keeps them in
# place of a pointer: a table without pointers is not relocated at start).
KIT_ARGS_ROOM = 8


def row_table(name, section_branches):
    lines = [f'constexpr ZELT2_KIT_DISPATCH_ROW {name}[] = {{']
    for b in section_branches:
        reads = ''.join(conversion[-1] if conversion else letter for letter, conversion in b.reads)
        if len(reads) >= KIT_ARGS_ROOM:
            raise CatalogueError(f'message {b.number} reads {len(reads)} kit arguments, '
                                 f'more than a dispatch row holds ({KIT_ARGS_ROOM - 1})')
        lines.append(f'    {{{b.number}u, {cpp.literal(reads)}, {b.location}u, {"true" if b.instance else "false"}}},')
    lines += ['};', '']
    return lines


HEADER = '''
// The kit message dispatch: host message n of a section of the kit message
// callback, built from the kit's message arguments.
#include <cstdarg>

enum ZELT2_KIT_MSG_SECTION : unsigned char {
  ZELT2_KIT_MSG_SECTION_ERROR,    // kit errors and program errors, kit_error_id_map
  ZELT2_KIT_MSG_SECTION_WARNING,  // kit warnings, kit_warning_id_map
  ZELT2_KIT_MSG_SECTION_INFO,     // kit infos, kit_info_id_map
};

// Calls the factory of n with the kit's arguments (args at the kit message's
// first argument; advanced), the location text and, for an instance-aware
// factory, the instance context (may be null). The caller owns the result;
// null when the section has no branch for n.
MSG_POST* zelt2_make_host_message(ZELT2_KIT_MSG_SECTION section, int number, va_list args,
                                  const std::string& location, const HDB_INSTANCE_NAME* instance);

// One branch of a section, as the dispatch runs it.
struct ZELT2_KIT_DISPATCH_ROW {
  unsigned id;
  // The kit arguments read, in the kit's order, by placeholder letter (s d u x
  // c); a floating-point argument shown as text reads with the kit's letter.
  char kit_args[KIT_ARGS_ROOM];
  unsigned location;  // the placeholder number the location text fills
  bool instance;      // the factory takes the instance context first
};

// The branches of a section, in number order.
const ZELT2_KIT_DISPATCH_ROW* zelt2_kit_dispatch_rows(ZELT2_KIT_MSG_SECTION section, size_t* count);
'''

SOURCE_HELPERS = '''
#include "host/gen/stl_sprintf.h"

#include <utility>
#include <vector>

namespace {

// A kit text argument as the factories take it; the kit never passes null
// where its format has "%s", but a null reads as the empty text.
std::string kit_text(const char* text) { return text ? std::string(text) : std::string(); }

// A kit floating-point argument written the way the kit's conversion writes it.
std::string kit_float_text(const char* conversion, double value) {
  std::string text;
  MEM_DETAIL::stl_raw_sprintf(text, conversion, value);
  return text;
}

// One value of a placeholder, read from the kit's arguments (or the location).
struct KIT_VALUE {
  std::string text;
  int number = 0;
  unsigned unsigned_number = 0;
};

// The value as fill_args takes it for a placeholder of kind s, d or u.
template <char KIND>
auto fill_value(const KIT_VALUE& value) {
  if constexpr (KIND == 's') {
    return value.text.c_str();
  } else if constexpr (KIND == 'u') {
    return value.unsigned_number;
  } else {
    return value.number;
  }
}

template <char... KINDS, size_t... INDEX>
MSG_POST* call_builder(const ZELT2_MSG_ROW& row, const HDB_INSTANCE_NAME* instance, const KIT_VALUE* values,
                       std::index_sequence<INDEX...>) {
  return make_message(row, instance, fill_value<KINDS>(values[INDEX])...);
}

// The factory of a row called with values in placeholder order.
template <char... KINDS>
MSG_POST* call_builder(const ZELT2_MSG_ROW& row, const HDB_INSTANCE_NAME* instance, const KIT_VALUE* values) {
  return call_builder<KINDS...>(row, instance, values, std::make_index_sequence<sizeof...(KINDS)>{});
}

// How a branch makes its message: the catalogue row, the builder call for its
// placeholder kinds, and the kit's conversions of its floating-point arguments.
struct KIT_BRANCH {
  unsigned row;
  MSG_POST* (*call)(const ZELT2_MSG_ROW&, const HDB_INSTANCE_NAME*, const KIT_VALUE*);
  const char* const* floats;
};

// A section's branches: the rows (sorted by number) and, parallel, how each is made.
struct KIT_SECTION {
  const ZELT2_KIT_DISPATCH_ROW* rows;
  const KIT_BRANCH* branches;
  size_t count;
};

// Reads the kit's arguments of a branch in the kit's order (advancing args)
// and puts the location text at its placeholder.
MSG_POST* dispatch(const KIT_SECTION& section, int number, va_list args, const std::string& location,
                   const HDB_INSTANCE_NAME* instance) {
  const ZELT2_KIT_DISPATCH_ROW* end = section.rows + section.count;
  const ZELT2_KIT_DISPATCH_ROW* row = std::lower_bound(
      section.rows, end, number, [](const ZELT2_KIT_DISPATCH_ROW& r, int key) { return static_cast<int>(r.id) < key; });
  if (row == end || static_cast<int>(row->id) != number) return nullptr;
  const KIT_BRANCH& branch = section.branches[row - section.rows];
  const char* const* floats = branch.floats;
  std::vector<KIT_VALUE> values;
  for (const char* letter = row->kit_args; *letter; ++letter) {
    KIT_VALUE& value = values.emplace_back();
    switch (*letter) {
      case 's':
        value.text = kit_text(va_arg(args, const char*));
        break;
      case 'd':
        value.number = va_arg(args, int);
        break;
      case 'c':
        value.number = static_cast<char>(va_arg(args, int));
        break;
      case 'u':
      case 'x':
        value.unsigned_number = va_arg(args, unsigned);
        break;
      default:
        value.text = kit_float_text(*floats++, va_arg(args, double));
        break;
    }
  }
  values.insert(values.begin() + (row->location - 1), KIT_VALUE{location});
  return branch.call(kCatalogue[branch.row], instance, values.data());
}
'''


def kit_dispatch(context, kit_id_maps):
    """The dispatch section; kit_id_maps: {'E'|'W'|'I': {kit id: value}}."""
    catalogue_index = {m.id: index for index, m in enumerate(context.messages)}
    source = [SOURCE_HELPERS]
    sections = []
    for letter, word, _ in SECTIONS:
        section_branches = branches(context.messages, context.kit_formats, kit_id_maps[letter], letter)
        name = word.capitalize()
        if section_branches:
            source += row_table(f'k{name}Dispatch', section_branches)
            source += branch_table(f'k{name}Branches', section_branches, catalogue_index)
            sections.append((word, f'{{k{name}Dispatch, k{name}Branches, std::size(k{name}Dispatch)}}'))
        else:
            sections.append((word, '{nullptr, nullptr, 0}'))
    source += ['constexpr KIT_SECTION kSections[] = {'] + [f'    {value},  // {word}' for word, value in sections]
    source += ['};', '', '}  // namespace', '']
    source += ['MSG_POST* zelt2_make_host_message(ZELT2_KIT_MSG_SECTION section, int number, va_list args,',
               '                                  const std::string& location, const HDB_INSTANCE_NAME* instance) {',
               '  if (section >= std::size(kSections)) return nullptr;',
               '  return dispatch(kSections[section], number, args, location, instance);',
               '}', '',
               'const ZELT2_KIT_DISPATCH_ROW* zelt2_kit_dispatch_rows(ZELT2_KIT_MSG_SECTION section, size_t* count) {',
               '  const KIT_SECTION* found = section < std::size(kSections) ? &kSections[section] : nullptr;',
               '  if (count) *count = found ? found->count : 0;',
               '  return found ? found->rows : nullptr;',
               '}', '']
    return HEADER.replace('KIT_ARGS_ROOM', str(KIT_ARGS_ROOM)), '\n'.join(source)
