#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: well-formed blocks in the layouts real
resource compilers produce, the lenient variants the parser accepts, and
small PE and ELF files that carry a block, laid out from the published
formats. One more seed, pe32-binutils, is not written here: it is the
32-bit library the build links with the MinGW binutils from
tests/appversion/pe32-version.rc, kept for a real linker's layout."""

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


def pe(is64, version):
    """MS-DOS header, PE header, optional header with 16 data directories,
    one .rsrc section holding the resource tree type 16 / id 1 / language 0."""
    pe_at, rsrc, rva = 0x40, 0x200, 0x1000
    optional = pe_at + 24
    optional_size = 240 if is64 else 224
    section = optional + optional_size
    block_at = rsrc + 0x58
    tree_size = block_at - rsrc + len(version)
    f = bytearray(block_at + len(version))
    f[0:2] = b"MZ"
    struct.pack_into("<I", f, 0x3C, pe_at)
    f[pe_at:pe_at + 4] = b"PE\0\0"
    struct.pack_into("<HH", f, pe_at + 4, 0x8664 if is64 else 0x14C, 1)
    struct.pack_into("<H", f, pe_at + 20, optional_size)
    struct.pack_into("<H", f, optional, 0x20B if is64 else 0x10B)
    struct.pack_into("<I", f, optional + (108 if is64 else 92), 16)
    struct.pack_into("<II", f, optional + (112 if is64 else 96) + 16, rva, tree_size)
    f[section:section + 5] = b".rsrc"
    struct.pack_into("<IIII", f, section + 8, tree_size, rva, tree_size, rsrc)
    for at, ident, target in ((0, 16, 0x80000018), (0x18, 1, 0x80000030), (0x30, 0, 0x48)):
        struct.pack_into("<HII", f, rsrc + at + 14, 1, ident, target)
    struct.pack_into("<II", f, rsrc + 0x48, rva + block_at - rsrc, len(version))
    f[block_at:] = version
    return bytes(f)


def elf(is64, big, version):
    """A GNU note, then the WinResource note (type 16, id 1) with the block;
    found through a PT_NOTE program header (64-bit) or an SHT_NOTE section
    header (32-bit, as in an object file)."""
    e = ">" if big else "<"

    def note(name, typ, desc):
        return (struct.pack(e + "III", len(name), len(desc), typ)
                + pad(name) + pad(desc))

    notes = note(b"GNU\0", 3, b"xxxx") + note(b"WinResource\0", 16, struct.pack(e + "II", 1, 0) + version)
    head = 64 if is64 else 52
    at = head + (56 if is64 else 80)
    f = bytearray(at) + notes
    f[0:7] = b"\x7fELF" + bytes([2 if is64 else 1, 2 if big else 1, 1])
    if is64:
        struct.pack_into(e + "H", f, 16, 2)
        struct.pack_into(e + "Q", f, 32, 64)
        struct.pack_into(e + "HH", f, 54, 56, 1)
        struct.pack_into(e + "IIQQQQQQ", f, 64, 4, 4, at, 0, 0, len(notes), len(notes), 4)
    else:
        struct.pack_into(e + "H", f, 16, 1)
        struct.pack_into(e + "I", f, 32, 52)
        struct.pack_into(e + "HH", f, 46, 40, 2)
        struct.pack_into(e + "IIIIIIIIII", f, 92, 0, 7, 0, 0, at, len(notes), 0, 0, 4, 0)
    return bytes(f)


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

SEEDS.update({
    "pe32": pe(False, SEEDS["program"]),
    "pe64": pe(True, SEEDS["two-translations"]),
    "elf64-le-segment": elf(True, False, SEEDS["program"]),
    "elf32-be-section": elf(False, True, SEEDS["no-fixed"]),
})

OUT.mkdir(exist_ok=True)
for name, data in SEEDS.items():
    (OUT / name).write_bytes(data)
