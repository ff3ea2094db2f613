#!/usr/bin/env python3
"""Generates zelt2_msg_handler_auto.h/.cpp (and the tests' factory probes)
from the catalogue table and the kit's message formats.

usage: gen_msg_handler_auto.py MESSAGES_TSV KIT_FORMATS_TSV OUTPUT_DIR

A table that must not become code stops the build with a message naming the row.
"""
import os
import sys

from msggen import catalogue, probes, sections


def write(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main(messages_path, kit_formats_path, out_dir):
    try:
        messages, kit_formats = catalogue.load(messages_path, kit_formats_path)
        context = sections.Context(messages, kit_formats, os.path.dirname(os.path.abspath(messages_path)))
        parts = [section(context) for section in sections.SECTIONS]
    except catalogue.CatalogueError as error:
        sys.exit(f'error: {error}')
    os.makedirs(out_dir, exist_ok=True)
    write(os.path.join(out_dir, 'zelt2_msg_handler_auto.h'), ''.join(p.header for p in parts))
    write(os.path.join(out_dir, 'zelt2_msg_handler_auto.cpp'), ''.join(p.source for p in parts))
    write(os.path.join(out_dir, 'zelt2_msg_probes.h'), probes.HEADER)
    write(os.path.join(out_dir, 'zelt2_msg_probes.cpp'), probes.probe_source(messages))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
