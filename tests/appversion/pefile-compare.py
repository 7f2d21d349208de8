#!/usr/bin/python3
"""pefile-compare.py DUMP MINIMUM PATH...: holds versioninfo-dump (DUMP)
against pefile, an independent reader of Windows programs, on every PE file
among PATH (files, or folders taken whole) that carries exactly one version
resource. Every field must agree: the fixed part word by word (the file date
from its two halves), each string table's key and entries in order, and the
translations. Files without any version resource must be refused by the
dump tool as such. Fails when fewer than MINIMUM files were compared, so a
folder that went missing cannot pass unseen.

pefile keeps only the last language/code-page pair of a Translation value,
compared as pefile has it, and the number of pairs from the value's length.
It also keeps one entry per key of a string table; here every entry it
reads is kept, in order, so that an entry missing, extra, repeated or out
of place is a disagreement. A key that occurs twice in one table is
flagged even where both readers agree."""

import concurrent.futures
import json
import os
import subprocess
import sys

try:
    import pefile
except ImportError:
    sys.exit("pefile is missing: install Debian's python3-pefile")

RT_VERSION = pefile.RESOURCE_TYPE["RT_VERSION"]


class ReadEntries(dict):
    """A string table's entries as pefile reads them: the dictionary it
    builds, with every entry also listed in the order read."""

    def __init__(self):
        super().__init__()
        self.read = []

    def __setitem__(self, key, value):
        self.read.append((key, value))
        super().__setitem__(key, value)


class Structure(pefile.Structure):
    """pefile's structure, whose string tables keep every entry read."""

    def __setattr__(self, name, value):
        if name == "entries" and type(value) is dict and not value:
            value = ReadEntries()
        super().__setattr__(name, value)


# pefile makes its structures through this module-level name.
pefile.Structure = Structure


def version_resources(pe):
    """How many version resources the file holds (names × languages)."""
    count = 0
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        if kind.id == RT_VERSION and hasattr(kind, "directory"):
            for name in kind.directory.entries:
                if hasattr(name, "directory"):
                    count += len(name.directory.entries)
    return count


def text(value):
    """Our JSON text as pefile spells it: UTF-8, lone surrogates escaped."""
    return value.encode("utf-8", "backslashreplace")


def expected(pe):
    """The dump tool's JSON, as far as pefile can tell it."""
    if not getattr(pe, "VS_VERSIONINFO", None):
        return None
    info = pe.VS_VERSIONINFO[0]
    fixed = None
    if info.ValueLength:
        f = pe.VS_FIXEDFILEINFO[0]
        split = lambda ms, ls: [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
        fixed = {
            "signature": f.Signature,
            "struc_version": f.StrucVersion,
            "file_version": split(f.FileVersionMS, f.FileVersionLS),
            "product_version": split(f.ProductVersionMS, f.ProductVersionLS),
            "file_flags_mask": f.FileFlagsMask,
            "file_flags": f.FileFlags,
            "file_os": f.FileOS,
            "file_type": f.FileType,
            "file_subtype": f.FileSubtype,
            "file_date": f.FileDateMS << 32 | f.FileDateLS,
        }
    tables, translation = [], None
    for part in pe.FileInfo[0] if getattr(pe, "FileInfo", None) else []:
        for table in getattr(part, "StringTable", []):
            if not isinstance(table.entries, ReadEntries):
                raise SystemExit("pefile no longer builds its string tables as this script expects")
            tables.append((table.LangID, list(table.entries.read)))
        for var in getattr(part, "Var", []):
            if b"Translation" in getattr(var, "entry", {}):
                language, code_page = (int(x, 16) for x in var.entry[b"Translation"].split())
                translation = (var.ValueLength // 4, [language, code_page])
    return fixed, tables, translation


def ours(dump):
    tables = []
    for table in dump["string_tables"]:
        entries = [(text(key), text(value)) for key, value in table["strings"]]
        tables.append((text(table["key"]), entries))
    pairs = dump["translations"]
    return dump["fixed"], tables, (len(pairs), pairs[-1]) if pairs else None


def run_dump(tool, path):
    done = subprocess.run([tool, path], capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace").strip()


def main():
    tool, minimum, paths = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    files = []
    for path in paths:
        if os.path.isdir(path):
            files += sorted(os.path.join(path, name) for name in os.listdir(path))
        elif os.path.isfile(path):
            files.append(path)
        else:
            print(f"{path} is missing (Wine's libraries come with Debian's libwine)")
            return 1

    faults, compared, refused, skipped = [], 0, 0, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        jobs = []
        for path in files:
            try:
                pe = pefile.PE(path, fast_load=True)
                pe.parse_data_directories(
                    directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
            except pefile.PEFormatError:
                skipped += 1
                continue
            count = version_resources(pe)
            if count > 1:
                skipped += 1
                continue
            want = expected(pe) if count else None
            jobs.append((path, count, want, None if want else pe.get_warnings(),
                         pool.submit(run_dump, tool, path)))
        for path, count, want, warnings, job in jobs:
            code, out, err = job.result()
            if count == 0:
                if code != 1 or "no version resource" not in err:
                    faults.append(f"{path}: pefile finds no version resource; the dump tool says "
                                  f"(exit {code}) {err or out[:200]!r}")
                refused += 1
                continue
            if want is None:
                faults.append(f"{path}: pefile cannot read its version resource: {warnings}")
                continue
            if code != 0:
                faults.append(f"{path}: pefile reads its version resource; the dump tool says {err}")
                continue
            got = ours(json.loads(out))
            for reader, listing in (("versioninfo-dump", got), ("pefile", want)):
                for table, entries in listing[1]:
                    keys = [key for key, _ in entries]
                    repeated = sorted({key for key in keys if keys.count(key) > 1})
                    if repeated:
                        faults.append(f"{path}: {reader} reads string table {table} with keys more "
                                      f"than once: {repeated}")
            for name, a, b in zip(("fixed part", "string tables", "translations"), got, want):
                if a != b:
                    faults.append(f"{path}: {name} differ:\n  versioninfo-dump {a}\n  pefile           {b}")
            compared += 1

    for fault in faults:
        print(fault)
    print(f"{compared} files with one version resource compared with pefile, "
          f"{refused} without one refused, {skipped} not PE or with several; {len(faults)} disagreements")
    if compared < minimum:
        print(f"expected at least {minimum} files to compare")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
