"""The kit message maps: for each kit message id, per kit message type, the
host message a kit diagnostic becomes.

Every catalogue message with a factory named <K>ZELT2_<FAMILY>_<nnnn>_UNCONVERTED
gives the row <FAMILY>-<nnnn> of map K. kit_id_maps.tsv adds the rows whose
message has a name of its own, is of another kind than the map, or that only
turn the diagnostic into a debug line.
"""
from __future__ import annotations

import re

from .catalogue import KIT_ID, CatalogueError, read_tsv

TABLE = 'kit_id_maps.tsv'
COLUMNS = ['map', 'kit_id', 'value', 'message']
MAP_NAMES = {'E': 'kit_error_id_map', 'W': 'kit_warning_id_map', 'I': 'kit_info_id_map'}
ROWS_CONSTANTS = {'E': 'kKitErrorIdRows', 'W': 'kKitWarningIdRows', 'I': 'kKitInfoIdRows'}
RULE_NAME = re.compile(r'^([EWI])ZELT2_(VERI|VHDL|VDB)_(\d{4})_UNCONVERTED$')
# Values that are not host message numbers, with the names the table gives them.
SPECIAL_VALUES = {-1: 'KIT_MSG_DEBUG_TEXT', -2: 'KIT_MSG_DEBUG_TEXT_AT', -3: 'KIT_MSG_DROP'}


def rule_rows(messages):
    """{map letter: {kit id: number}} from the names of the catalogue."""
    maps = {letter: {} for letter in MAP_NAMES}
    for m in messages:
        match = RULE_NAME.match(m.name or '')
        if not match or not m.has_factory:
            continue
        letter, family, digits = match.groups()
        kit_id = f'{family}-{digits}'
        if m.kit_id not in (None, kit_id):
            raise CatalogueError(f'{m.where}: {m.name} stands for {kit_id}, the row says {m.kit_id}')
        maps[letter][kit_id] = m.id
    return maps


def listed_value(where, letter, kit_id, value, name, by_id):
    """The value of a row of the table, checked against the catalogue."""
    try:
        number = int(value)
    except ValueError:
        raise CatalogueError(f'{where}: value "{value}" is not a number') from None
    if number in SPECIAL_VALUES:
        if name != SPECIAL_VALUES[number]:
            raise CatalogueError(f'{where}: value {number} is named {SPECIAL_VALUES[number]}, not {name}')
        return number
    message = by_id.get(number)
    if message is None or not message.has_factory:
        raise CatalogueError(f'{where}: {number} is not a catalogue message with a factory')
    if message.name != name:
        raise CatalogueError(f'{where}: message {number} is {message.name}, not {name}')
    if RULE_NAME.match(name) and name[0] == letter:
        raise CatalogueError(f'{where}: {name} has its row by its name only')
    return number


def build_maps(messages, table_path):
    maps = rule_rows(messages)
    by_id = {m.id: m for m in messages}
    for where, (letter, kit_id, value, name) in read_tsv(table_path, COLUMNS):
        if letter not in MAP_NAMES:
            raise CatalogueError(f'{where}: map "{letter}" is not E, W or I')
        if not KIT_ID.match(kit_id):
            raise CatalogueError(f'{where}: kit id "{kit_id}" is not VERI-, VHDL- or VDB- and four digits')
        number = listed_value(where, letter, kit_id, value, name, by_id)
        if kit_id in maps[letter]:
            raise CatalogueError(f'{where}: {kit_id} has a row in {MAP_NAMES[letter]} already')
        maps[letter][kit_id] = number
    return maps


def source(maps):
    """The maps' rows and the functions that fill the maps."""
    # The ids are held in the rows: a table without pointers is not
    # relocated (and its pages copied) at every start of the program.
    width = max((len(kit_id) for letter in MAP_NAMES for kit_id in maps[letter]), default=0) + 1
    lines = ['', '// The kit message maps.', '#include <span>', '', '#include "messages/zelt2_kit_msg_tables.h"', '',
             'namespace {', '', 'struct KIT_ID_ROW {', f'  char kit_id[{width}];', '  int value;', '};', '']
    for letter in MAP_NAMES:
        lines.append(f'constexpr KIT_ID_ROW {ROWS_CONSTANTS[letter]}[] = {{')
        lines += [f'    {{"{kit_id}", {value}}},' for kit_id, value in sorted(maps[letter].items())]
        lines += ['};', '']
    lines += ['void fill_kit_id_map(ZELT2_KIT_ID_MAP& map, std::span<const KIT_ID_ROW> rows) {',
              '  map.reserve(rows.size());',
              '  for (const KIT_ID_ROW& row : rows) map.set_lasting(row.kit_id, row.value);', '}', '',
              '}  // namespace', '']
    lines += [f'void fill_{name}() {{ fill_kit_id_map({name}, {ROWS_CONSTANTS[letter]}); }}'
              for letter, name in MAP_NAMES.items()]
    lines.append('')
    return '\n'.join(lines)
