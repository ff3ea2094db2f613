"""The parts of zelt2_msg_handler_auto.h/.cpp, one function each.

A section takes the generator context and returns the text it adds to the
header and to the source, in SECTIONS order. Sections of later tables (the
kit-id maps, the kit message dispatch) read their own tables through
`context.data_dir` and go before `registration`, which ends the source.
"""
import os
from dataclasses import dataclass, field

from . import cpp, kit_dispatch, kit_maps


@dataclass
class Section:
    header: str = ''
    source: str = ''


@dataclass
class Context:
    messages: list        # catalogue.Message, in id order
    kit_formats: dict     # kit id -> the kit's printf format
    data_dir: str         # the catalogue's directory, for tables of later sections
    _kit_id_maps: dict = field(default=None, init=False, repr=False)

    @property
    def kit_id_maps(self):
        """{'E'|'W'|'I': {kit id: value}}, read and checked once for every section that needs them."""
        if self._kit_id_maps is None:
            self._kit_id_maps = kit_maps.build_maps(self.messages, os.path.join(self.data_dir, kit_maps.TABLE))
        return self._kit_id_maps

    @property
    def with_text(self):
        return [m for m in self.messages if m.has_text]

    @property
    def with_factory(self):
        return [m for m in self.messages if m.has_factory]


def prologue(context):
    header = '''\
// Generated from synth/zelt2/catalogue by gen_msg_handler_auto.py. Do not edit.
//
// The library's host messages: one factory make_<NAME> per message, the
// catalogue of every registered message number, and the registration of all
// numbers with the host at load.
#pragma once

#include <cstddef>
#include <string>

#include "host/msg/msg_base.h"
#include "zelt2_platform.h"

class HDB_INSTANCE_NAME;

// How a number's message is made.
enum ZELT2_MSG_SHAPE : unsigned char {
  ZELT2_MSG_SHAPE_ERROR,         // error factory
  ZELT2_MSG_SHAPE_INDEX,         // null twin when the host's message index disables the number
  ZELT2_MSG_SHAPE_INSTANCE,      // null twin when disabled for the given design instance
  ZELT2_MSG_SHAPE_IN_PLACE,      // no factory: the raising code builds it from its format
  ZELT2_MSG_SHAPE_REGISTRATION,  // registered with the host only, no text
};

// Where a message's text comes from.
enum ZELT2_MSG_TEXT : unsigned char {
  ZELT2_MSG_TEXT_GIVEN,                // written out in the catalogue
  ZELT2_MSG_TEXT_GIVEN_QUOTES_DROPPED, // written out; the kit's format quotes some of its arguments
  ZELT2_MSG_TEXT_RULE,                 // the conversion rule applied to the kit's format
  ZELT2_MSG_TEXT_RULE_QUOTES_DROPPED,  // the same, with the quotes around the kit's arguments left out
  ZELT2_MSG_TEXT_NONE,                 // registration only
};

struct ZELT2_MSG_ROW {
  unsigned id;
  MSG_POST_TYPE type;
  ZELT2_MSG_SHAPE shape;
  ZELT2_MSG_TEXT text;
  int level;           // severity level set by the factory; -1 for none
  const char* name;    // symbolic name; null for a registration-only number
  const char* kit_id;  // the kit message a converted message stands for, else null
  const char* params;  // placeholder letters in number order
  const char* format;  // text, "/" and the name; null for a registration-only number
};

// Every registered number, sorted by id. Exported: hosts list the catalogue.
ZELT2_EXPORT const ZELT2_MSG_ROW* zelt2_msg_catalogue(size_t* count);
// The row of a number; null when the library does not register it.
const ZELT2_MSG_ROW* zelt2_msg_row(unsigned id);
// The format text handed to fill_args for a number (also for the messages
// built in place); null for a number without text.
const char* zelt2_msg_format(unsigned id);
// A row's text: its format without the final "/" and name; empty without text.
inline std::string zelt2_msg_row_text(const ZELT2_MSG_ROW& row) {
  if (!row.format) return {};
  const std::string format = row.format;
  return format.substr(0, format.rfind('/'));
}
'''
    source = '''\
// Generated from synth/zelt2/catalogue by gen_msg_handler_auto.py. Do not edit.
#include "zelt2_msg_handler_auto.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <iterator>
#include <new>

#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_index.h"
#include "host/msg/msg_registrar.h"

namespace {

// A message object on zero-filled storage; the storage is released when the
// constructor throws.
template <class MESSAGE, class... ARGS>
MESSAGE* new_message(ARGS... args) {
  void* storage = ::operator new(sizeof(MESSAGE));
  std::memset(storage, 0, sizeof(MESSAGE));
  try {
    return new (storage) MESSAGE(args...);
  } catch (...) {
    ::operator delete(storage);
    throw;
  }
}

bool disabled_in_index(unsigned id) { return MSG_INDEX::get_default_index()->is_id_disabled(id); }

bool disabled_for_instance(const HDB_INSTANCE_NAME* instance, unsigned id) {
  return instance && HUT_UTIL::is_message_disabled_for_iname(instance, id);
}

void set_hierarchy_path(MSG_POST* message, const HDB_INSTANCE_NAME* instance) {
  if (!instance) return;
  std::string path;
  instance->get_hpath_to_root(&path);
  message->set_hierarchy_path(path);
}

}  // namespace
'''
    return Section(header, source)


def message_ids(context):
    lines = ['', '// The number of every named message.', 'namespace zelt2_msg_id {']
    lines += [f'inline constexpr unsigned {m.name} = {m.id}u;' for m in context.with_text]
    lines += ['}  // namespace zelt2_msg_id', '']
    return Section(header='\n'.join(lines))


TEXT_ENUM = {'text': 'ZELT2_MSG_TEXT_GIVEN', 'text-q': 'ZELT2_MSG_TEXT_GIVEN_QUOTES_DROPPED',
             'rule': 'ZELT2_MSG_TEXT_RULE', 'rule-q': 'ZELT2_MSG_TEXT_RULE_QUOTES_DROPPED'}
SHAPE_ENUM = {'error': 'ZELT2_MSG_SHAPE_ERROR', 'index': 'ZELT2_MSG_SHAPE_INDEX',
              'instance': 'ZELT2_MSG_SHAPE_INSTANCE', 'in-place': 'ZELT2_MSG_SHAPE_IN_PLACE',
              'registration': 'ZELT2_MSG_SHAPE_REGISTRATION'}


def formats(context):
    """The format texts, the catalogue rows and their lookups."""
    lines = ['', 'namespace {', '']
    lines += [f'constexpr char {cpp.format_constant(m.id)}[] = {cpp.literal(m.format)};'
              for m in context.with_text]
    lines += ['', 'constexpr ZELT2_MSG_ROW kCatalogue[] = {']
    for m in context.messages:
        def text_or_null(value):
            return cpp.literal(value) if value else 'nullptr'
        fields = [f'{m.id}u', cpp.POST_TYPES[m.kind], SHAPE_ENUM[m.shape],
                  TEXT_ENUM.get(m.mode, 'ZELT2_MSG_TEXT_NONE'),
                  str(m.level if m.level is not None else -1), text_or_null(m.name), text_or_null(m.kit_id),
                  cpp.literal(m.params), cpp.format_constant(m.id) if m.has_text else 'nullptr']
        lines.append('    {' + ', '.join(fields) + '},')
    lines += ['};', '', '}  // namespace', '', '''\
const ZELT2_MSG_ROW* zelt2_msg_catalogue(size_t* count) {
  if (count) *count = std::size(kCatalogue);
  return kCatalogue;
}

const ZELT2_MSG_ROW* zelt2_msg_row(unsigned id) {
  const ZELT2_MSG_ROW* end = kCatalogue + std::size(kCatalogue);
  const ZELT2_MSG_ROW* row =
      std::lower_bound(kCatalogue, end, id, [](const ZELT2_MSG_ROW& r, unsigned key) { return r.id < key; });
  return row != end && row->id == id ? row : nullptr;
}

const char* zelt2_msg_format(unsigned id) {
  const ZELT2_MSG_ROW* row = zelt2_msg_row(id);
  return row ? row->format : nullptr;
}
''']
    return Section(source='\n'.join(lines))


def factory_signature(m):
    params = cpp.parameters(m.params)
    if m.shape == 'instance':
        params.insert(0, 'const HDB_INSTANCE_NAME* instance')
    return f'{cpp.RESULT_TYPES[m.kind]}* make_{m.name}({", ".join(params)})'


def factory_body(m, index):
    """One call of the shared builder with the arguments in placeholder order."""
    instance = 'instance' if m.shape == 'instance' else 'nullptr'
    args = ', '.join([f'kCatalogue[{index}]', instance] + cpp.arguments(m.params))
    return [f'  return static_cast<{cpp.RESULT_TYPES[m.kind]}*>(make_message({args}));']


# Every factory is one call of this builder, so the factories stay small; it
# makes the host calls in the same order for every message.
FACTORY_BUILDER = '''
namespace {

bool disabled(const ZELT2_MSG_ROW& row, const HDB_INSTANCE_NAME* instance) {
  switch (row.shape) {
    case ZELT2_MSG_SHAPE_INDEX:
      return disabled_in_index(row.id);
    case ZELT2_MSG_SHAPE_INSTANCE:
      return disabled_for_instance(instance, row.id);
    default:
      return false;
  }
}

MSG_POST* new_null_twin(MSG_POST_TYPE type) {
  if (type == MSG_POST_TYPE_INFO) return new_message<MSG_I_NULL>();
  return new_message<MSG_W_NULL>();
}

MSG_POST* new_post(MSG_POST_TYPE type) {
  switch (type) {
    case MSG_POST_TYPE_ERROR:
      return new_message<MSG_E>(nullptr);
    case MSG_POST_TYPE_WARNING:
      return new_message<MSG_W>(nullptr);
    default:
      return new_message<MSG_I>(nullptr);
  }
}

// The arguments follow in placeholder order, as fill_args takes them.
MSG_POST* make_message(const ZELT2_MSG_ROW& row, const HDB_INSTANCE_NAME* instance, ...) {
  if (disabled(row, instance)) return new_null_twin(row.type);
  MSG_POST* message = new_post(row.type);
  va_list args;
  va_start(args, instance);
  try {
    message->vfill_args(row.format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  if (row.level >= 0) message->set_severity_level(row.level);
  message->set_id(row.id);
  if (row.shape == ZELT2_MSG_SHAPE_INSTANCE) set_hierarchy_path(message, instance);
  return message;
}

}  // namespace
'''


def factories(context):
    header = ['', '// One factory per message. Warning and information factories return the',
              '// null twin when the message is disabled; the caller owns the result.']
    source = [FACTORY_BUILDER]
    for index, m in enumerate(context.messages):
        if not m.has_factory:
            continue
        header.append(f'{factory_signature(m)};')
        source += [f'{factory_signature(m)} {{'] + factory_body(m, index) + ['}', '']
    return Section('\n'.join(header) + '\n', '\n'.join(source))


def kit_id_maps(context):
    """The kit message maps, from the catalogue's names and kit_id_maps.tsv."""
    return Section(source=kit_maps.source(context.kit_id_maps))


def kit_message_dispatch(context):
    """The kit message callback's dispatch, one branch per number of each kit message map."""
    header, source = kit_dispatch.kit_dispatch(context, context.kit_id_maps)
    return Section(header, source)


def registration(context):
    """Every number with its type, registered with the host when the library loads."""
    ids = [f'{m.id}u' for m in context.messages]
    types = [cpp.POST_TYPES[m.kind] for m in context.messages]

    def rows(values, per_line):
        return [',\n'.join('    ' + ', '.join(values[i:i + per_line]) for i in range(0, len(values), per_line))]

    lines = ['namespace {', '', 'constexpr unsigned kRegisteredIds[] = {'] + rows(ids, 10) + ['};', '',
             'constexpr MSG_POST_TYPE kRegisteredTypes[] = {'] + rows(types, 4) + ['};', '',
             'static_assert(std::size(kRegisteredIds) == std::size(kRegisteredTypes));', '',
             '// Memory accounting first, then the registration; unloading undoes them in reverse.',
             'MEM_INITIALIZER s_mem_initializer("ZELT2");',
             'MSG_ID_REGISTRAR s_msg_id_registrar(kRegisteredIds, kRegisteredTypes, std::size(kRegisteredIds));',
             '', '}  // namespace', '']
    return Section(source='\n'.join(lines))


SECTIONS = [prologue, message_ids, formats, factories, kit_id_maps, kit_message_dispatch, registration]
