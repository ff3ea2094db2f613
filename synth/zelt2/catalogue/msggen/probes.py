"""Test support: one probe per factory, calling it with arguments made from
the placeholder letters, so tests can build every message of the catalogue."""
HEADER = '''\
// Generated from synth/zelt2/catalogue by gen_msg_handler_auto.py. Do not edit.
// Test support: every factory called with the arguments probe_argument names.
#pragma once

#include <cstddef>

class HDB_INSTANCE_NAME;
class MSG_POST;

struct ZELT2_MSG_PROBE {
  unsigned id;
  // Instance-shape factories get the instance; the others ignore it.
  MSG_POST* (*make)(const HDB_INSTANCE_NAME* instance);
};

const ZELT2_MSG_PROBE* zelt2_msg_probes(size_t* count);
'''

# Argument n of a letter; tests render the same values.
VALUES = {
    's': lambda n: f'std::string("arg{n}")',
    'd': lambda n: f'-{100 + n}',
    'c': lambda n: f"'{chr(ord('a') + n - 1)}'",
    'x': lambda n: f'{0xA0 + n}u',
    'u': lambda n: f'{4000000000 + n}u',
}


def probe_source(messages):
    lines = ['// Generated from synth/zelt2/catalogue by gen_msg_handler_auto.py. Do not edit.',
             '#include "zelt2_msg_probes.h"', '', '#include <iterator>', '#include <string>', '',
             '#include "zelt2_msg_handler_auto.h"', '', 'namespace {', '']
    table = []
    for m in messages:
        if not m.has_factory:
            continue
        args = [VALUES[letter](n) for n, letter in enumerate(m.params, 1)]
        if m.shape == 'instance':
            args.insert(0, 'instance')
        unused = '' if m.shape == 'instance' else ' /*instance*/'
        name = 'instance' if m.shape == 'instance' else ''
        lines.append(f'MSG_POST* probe{m.id}(const HDB_INSTANCE_NAME*{" " + name if name else unused}) '
                     f'{{ return make_{m.name}({", ".join(args)}); }}')
        table.append(f'    {{{m.id}u, probe{m.id}}},')
    lines += ['', 'constexpr ZELT2_MSG_PROBE kProbes[] = {'] + table + ['};', '', '}  // namespace', '',
              'const ZELT2_MSG_PROBE* zelt2_msg_probes(size_t* count) {',
              '  if (count) *count = std::size(kProbes);', '  return kProbes;', '}', '']
    return '\n'.join(lines)
