#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: well-formed blocks in the layouts real
resource compilers produce, and the lenient variants the parser accepts."""

import pathlib
import struct

OUT = pathlib.Path(__file__).resolve().parent / "corpus"


def pad(b):
    return b + b"\0" * (-len(b) % 4)


def node(key, value=b"", vlen=None, typ=1, children=(), pad_last=False):
    head = key.encode("utf-16-le") + b"\0\0"
    body = bytearray(6) + head
    if value:
        body = bytearray(pad(bytes(body))) + value
    for i, child in enumerate(children):
        body = bytearray(pad(bytes(body))) + child
    if pad_last:
        body = bytearray(pad(bytes(body)))
    if vlen is None:
        vlen = len(value) // 2 if typ == 1 else len(value)
    struct.pack_into("<HHH", body, 0, len(body), vlen, typ)
    return bytes(body)


def string(key, text, in_bytes=False, pad_last=False):
    value = text.encode("utf-16-le") + b"\0\0"
    return node(key, value, vlen=len(value) if in_bytes else len(value) // 2, pad_last=pad_last)


def fixed(ms=0x00010000, ls=3):
    return struct.pack("<13I", 0xFEEF04BD, 0x00010000, ms, ls, 0, 0, 0x3F, 0, 0x00040004, 1, 0, 0, 0)


def block(strings, translations=((0x0409, 0x04E4),), with_fixed=True, table="040904E4", **kw):
    parts = []
    if strings is not None:
        parts.append(node("StringFileInfo", children=[node(table, children=strings)]))
    if translations is not None:
        value = b"".join(struct.pack("<HH", *t) for t in translations)
        parts.append(node("VarFileInfo", children=[node("Translation", value, typ=0)]))
    return node("VS_VERSION_INFO", fixed() if with_fixed else b"", typ=0, children=parts, **kw)


NAMES = ["CompanyName", "LegalCopyright", "Comments", "FileDescription", "FileVersion",
         "InternalName", "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion"]


def program(in_bytes=False, pad_last=False):
    values = {"CompanyName": "Петлянка", "LegalCopyright": "Петлянка", "FileVersion": "1.0.0.3"}
    return [string(n, values.get(n, ""), in_bytes, pad_last) for n in NAMES]


SEEDS = {
    "program": block(program()),
    "bytes-counted": block(program(in_bytes=True)),
    "padded": block(program(pad_last=True), pad_last=True),
    "no-fixed": block(program(), with_fixed=False),
    "no-strings": block(None),
    "no-translation": block(program(), translations=None),
    "two-translations": block([string("A", "b")], translations=((0x0409, 0x04E4), (0x0419, 0x04E3))),
    "zero-value-length": block([node("Empty", vlen=0)]),
    "root-only": node("VS_VERSION_INFO", fixed(), typ=0),
    "trailing-bytes": block([string("X", "y")]) + b"\xff" * 9,
    "surrogates": block([string("E", "\U0001F600"), node("Lone", b"\x00\xd8\0\0", vlen=2)]),
}

OUT.mkdir(exist_ok=True)
for name, data in SEEDS.items():
    (OUT / name).write_bytes(data)
