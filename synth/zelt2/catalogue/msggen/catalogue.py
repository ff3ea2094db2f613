"""The catalogue table, the kit's message formats and the conversion rule."""
from __future__ import annotations

import re
from dataclasses import dataclass

KINDS = {'E': 'error', 'W': 'warning', 'I': 'information'}
SHAPES_BY_KIND = {
    'E': ('error', 'in-place', 'registration'),
    'W': ('index', 'instance', 'registration'),
    'I': ('index', 'instance', 'registration'),
}
MODES = ('text', 'text-q', 'rule', 'rule-q')
LETTERS = 'sdcxu'
FAMILY_LANGUAGE = {'VERI': 'Verilog HDL', 'VHDL': 'VHDL', 'VDB': 'Netlist'}
SEVERITY_WORD = {'E': 'error', 'W': 'warning', 'I': 'info'}
COLUMNS = ['id', 'kind', 'name', 'shape', 'level', 'kit_id', 'params', 'mode', 'text']

PLACEHOLDER = re.compile(r'%(\d+)!([a-z])!')
KIT_ID = re.compile(r'^(VERI|VHDL|VDB)-\d{4}$')
# A printf conversion of the kit's formats; the rule knows only these letters.
CONVERSION = re.compile(r'%([' + LETTERS + '])')
# Single quotes that directly enclose a group holding a conversion.
QUOTED_GROUP = re.compile(r"'([^'\s]*%[" + LETTERS + r"][^'\s]*)'")
# Texts that show the two characters "%c" literally (the kit's character
# argument of these messages is not shown).
LITERAL_PERCENT = {19590: '"%c"', 19591: '"%c"'}


class CatalogueError(Exception):
    """A table that must not become code; the message names the row."""


@dataclass
class Message:
    id: int
    kind: str
    name: str
    shape: str
    level: int | None
    kit_id: str | None
    params: str
    mode: str
    text: str
    where: str

    @property
    def has_factory(self):
        return self.shape in ('error', 'index', 'instance')

    @property
    def has_text(self):
        return self.shape != 'registration'

    @property
    def format(self):
        return f'{self.text}/{self.name}'


def read_tsv(path, columns):
    """Rows of a TSV file with a header line, as (where, fields) pairs."""
    rows = []
    with open(path, encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        if header != columns:
            raise CatalogueError(f'{path}:1: expected the columns {" ".join(columns)}')
        for number, line in enumerate(f, 2):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            fields = line.split('\t')
            if len(fields) != len(columns):
                raise CatalogueError(f'{path}:{number}: expected {len(columns)} fields, found {len(fields)}')
            rows.append((f'{path}:{number}', fields))
    return rows


def read_kit_formats(path):
    formats = {}
    for where, (kit_id, fmt) in read_tsv(path, ['id', 'format']):
        if kit_id in formats:
            raise CatalogueError(f'{where}: duplicate kit message id {kit_id}')
        formats[kit_id] = fmt
    return formats


def signature(text, where):
    """Letters of the placeholders in number order; numbers run from 1 without gaps."""
    letters = {}
    for number, letter in PLACEHOLDER.findall(text):
        number = int(number)
        if letter not in LETTERS:
            raise CatalogueError(f'{where}: placeholder %{number}!{letter}! has an unknown letter')
        if letters.setdefault(number, letter) != letter:
            raise CatalogueError(f'{where}: placeholder %{number} has two letters, '
                                 f'{letters[number]} and {letter}')
    if sorted(letters) != list(range(1, len(letters) + 1)):
        raise CatalogueError(f'{where}: placeholder numbers {sorted(letters)} do not run from 1 without gaps')
    return ''.join(letters[n] for n in sorted(letters))


def check_percent_signs(message):
    rest = PLACEHOLDER.sub('', message.text)
    allowed = LITERAL_PERCENT.get(message.id)
    if allowed:
        rest = rest.replace(allowed, '')
    if '%' in rest:
        raise CatalogueError(f'{message.where}: stray "%" in the text of {message.id}')


def rule_text(kind, kit_id, kit_format, drop_quotes, where):
    """The text the conversion rule makes from a kit format."""
    rest = CONVERSION.sub('', kit_format)
    if '%' in rest:
        raise CatalogueError(f'{where}: the format of {kit_id} holds a conversion the rule cannot convert: '
                             f'"{kit_format}"')
    body = QUOTED_GROUP.sub(r'\1', kit_format) if drop_quotes else kit_format
    count = 0

    def number(match):
        nonlocal count
        count += 1
        return f'%{count}!{match.group(1)}!'

    body = CONVERSION.sub(number, body)
    language = FAMILY_LANGUAGE[kit_id.split('-')[0]]
    return f'{language} {SEVERITY_WORD[kind]} at %{count + 1}!s!: {body}'


def parse_row(where, fields):
    ident, kind, name, shape, level, kit_id, params, mode, text = fields
    if not ident.isdigit():
        raise CatalogueError(f'{where}: id "{ident}" is not a decimal number')
    if kind not in KINDS:
        raise CatalogueError(f'{where}: kind "{kind}" is not E, W or I')
    if shape not in SHAPES_BY_KIND[kind]:
        raise CatalogueError(f'{where}: shape "{shape}" is not one of {", ".join(SHAPES_BY_KIND[kind])} '
                             f'for kind {kind}')
    message = Message(int(ident), kind, None if name == '-' else name, shape,
                      None if level == '-' else level, None if kit_id == '-' else kit_id,
                      '' if params == '-' else params, mode, text, where)
    if shape == 'registration':
        if (message.name, message.level, message.kit_id, params, mode, text) != (None, None, None, '-', '-', ''):
            raise CatalogueError(f'{where}: a registration-only id has no name, level, kit id, parameters or text')
        return message
    if not message.name or not re.fullmatch(kind + r'ZELT2_[A-Z0-9_]+', message.name):
        raise CatalogueError(f'{where}: name "{name}" does not begin with the kind letter {kind} and "ZELT2_"')
    if message.level is not None:
        if kind == 'E' or not level.isdigit():
            raise CatalogueError(f'{where}: severity level "{level}" (only warnings and information messages '
                                 'take a level, a small number)')
        message.level = int(level)
    if message.kit_id is not None and not KIT_ID.match(message.kit_id):
        raise CatalogueError(f'{where}: kit id "{kit_id}" is not VERI-, VHDL- or VDB- and four digits')
    if mode not in MODES:
        raise CatalogueError(f'{where}: mode "{mode}" is not one of {", ".join(MODES)}')
    if mode.startswith('rule') != (text == ''):
        raise CatalogueError(f'{where}: a rule row has no text and a text row has one')
    if mode != 'text' and message.kit_id is None:
        raise CatalogueError(f'{where}: mode "{mode}" needs a kit id')
    if any(c not in LETTERS for c in message.params):
        raise CatalogueError(f'{where}: parameter letters "{params}" are not all of {LETTERS}')
    return message


def load(messages_path, kit_formats_path):
    """The checked catalogue, in id order, with the texts of rule rows made."""
    kit_formats = read_kit_formats(kit_formats_path)
    messages = []
    ids, names = {}, {}
    for where, fields in read_tsv(messages_path, COLUMNS):
        message = parse_row(where, fields)
        if message.id in ids:
            raise CatalogueError(f'{where}: duplicate id {message.id} (first at {ids[message.id]})')
        ids[message.id] = where
        if message.name:
            if message.name in names:
                raise CatalogueError(f'{where}: duplicate name {message.name} (first at {names[message.name]})')
            names[message.name] = where
        if message.mode.startswith('rule'):
            if message.kit_id not in kit_formats:
                raise CatalogueError(f'{where}: the kit has no format for {message.kit_id}')
            message.text = rule_text(message.kind, message.kit_id, kit_formats[message.kit_id],
                                     message.mode == 'rule-q', where)
        if message.has_text:
            letters = signature(message.text, where)
            if letters != message.params:
                raise CatalogueError(f'{where}: the text of {message.id} takes "{letters or "-"}", '
                                     f'the row says "{message.params or "-"}"')
            check_percent_signs(message)
        messages.append(message)
    messages.sort(key=lambda m: m.id)
    return messages, kit_formats
