#!/usr/bin/env python3
"""Turns the kit's message format table (id TAB format) into a sorted C++ table."""
import sys


def c_literal(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif ch == '\n':
            out.append('\\n')
        elif ord(ch) < 32 or ord(ch) > 126:
            out.extend('\\%03o' % b for b in ch.encode('utf-8'))
        else:
            out.append(ch)
    # Keep "??" from forming trigraphs and digits from extending escapes.
    return '"' + ''.join(out).replace('??', '?""?') + '"'


def main(source, target):
    rows = []
    seen = set()
    with open(source, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if number == 1 or not line or line.startswith('#'):
                continue
            fields = line.split('\t')
            if len(fields) != 2 or not fields[0]:
                sys.exit(f'{source}:{number}: expected "id<TAB>format"')
            if fields[0] in seen:
                sys.exit(f'{source}:{number}: duplicate kit message id {fields[0]}')
            seen.add(fields[0])
            rows.append(fields)
    rows.sort(key=lambda r: r[0].encode())
    with open(target, 'w', encoding='utf-8') as out:
        out.write('// Generated from kit_message_formats.tsv. Do not edit.\n')
        out.write('#include <cstring>\n\n#include "verific/util/MessageHandler.h"\n\n')
        out.write('namespace Verific {\n\nnamespace {\n')
        # No pointers in the tables: they are not relocated at every start.
        # The ids are held in the rows, the formats are one text of
        # NUL-ended pieces that the rows give offsets into.
        id_room = max((len(kit_id.encode()) for kit_id, _ in rows), default=0) + 1
        out.write('constexpr char kTexts[] =\n')
        offsets = []
        offset = 0
        for _, fmt in rows:
            offsets.append(offset)
            out.write(f'    {c_literal(fmt)} "\\0"\n')
            offset += len(fmt.encode('utf-8')) + 1
        out.write('    "";\n')
        out.write(f'struct KIT_FORMAT {{ char id[{id_room}]; unsigned format; }};\n')
        out.write('constexpr KIT_FORMAT kFormats[] = {\n')
        for (kit_id, _), at in zip(rows, offsets):
            out.write(f'    {{{c_literal(kit_id)}, {at}u}},\n')
        out.write('};\n}  // namespace\n\n')
        out.write('const char* KitMessageFormat(const char* id) {\n'
                  '  if (!id) return nullptr;\n'
                  '  size_t low = 0, high = sizeof kFormats / sizeof kFormats[0];\n'
                  '  while (low < high) {\n'
                  '    const size_t mid = (low + high) / 2;\n'
                  '    const int order = std::strcmp(kFormats[mid].id, id);\n'
                  '    if (order == 0) return kTexts + kFormats[mid].format;\n'
                  '    if (order < 0) low = mid + 1; else high = mid;\n'
                  '  }\n'
                  '  return nullptr;\n}\n\n')
        out.write('unsigned KitMessageFormatCount() { return unsigned(sizeof kFormats / sizeof kFormats[0]); }\n\n')
        out.write('const char* KitMessageIdAt(unsigned index) {\n'
                  '  return index < KitMessageFormatCount() ? kFormats[index].id : nullptr;\n}\n\n')
        out.write('}  // namespace Verific\n')


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
