#!/usr/bin/env python3
"""Compiles the program's generated Windows resource script with MinGW's
windres and checks what a Windows build would carry: the version resource
with the project's version, the application manifest (common controls 6,
per-monitor DPI awareness, asInvoker) and the 64 x 64, 256-colour icon.

    winres.py WINDRES CPP RC_FILE VERSION

With --program, checks the game built for Windows instead: a 64-bit GUI
program (no console) that needs no DLL of Qt or of MinGW's runtime, whose
resources are the same three, its version resource byte for byte the block
the build generated (BLOCK). Needs pefile (python3-pefile).

    winres.py --program EXE VERSION BLOCK
"""
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

RT_ICON, RT_VERSION, RT_GROUP_ICON, RT_MANIFEST = 3, 16, 14, 24
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def read_id(data, at):
    """A resource type or name: 0xFFFF and a number, or a UTF-16 string."""
    (first,) = struct.unpack_from("<H", data, at)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def resources(data):
    """The entries of a .res file as {(type, name): bytes}."""
    found = {}
    at = 0
    while at < len(data):
        size, header = struct.unpack_from("<II", data, at)
        kind, pos = read_id(data, at + 8)
        name, pos = read_id(data, pos)
        body = at + header
        if size or kind != 0:  # the first entry of a .res file is an empty marker
            if (kind, name) in found:
                fail(f"resource type {kind} name {name} appears twice")
            found[(kind, name)] = data[body : body + size]
        at = (body + size + 3) & ~3
    return found


def check_version(block, version):
    sig = block.find(struct.pack("<I", 0xFEEF04BD))
    if sig < 0:
        fail("the version resource has no fixed file information")
    ms, ls = struct.unpack_from("<II", block, sig + 8)
    have = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    if have != version:
        fail(f"the version resource says {have}, the project is {version}")


def check_manifest(text):
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        fail(f"the manifest is not well-formed XML: {error}")
    controls = [
        a
        for a in root.iter(ASM_V1 + "assemblyIdentity")
        if a.get("name") == "Microsoft.Windows.Common-Controls"
    ]
    if not controls or controls[0].get("version") != "6.0.0.0":
        fail("the manifest does not ask for version 6.0.0.0 of the common controls")
    if controls[0].get("publicKeyToken") != "6595b64144ccf1df":
        fail("the common controls dependency has the wrong public key token")
    levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        fail(f"the requested execution level is {levels}, not asInvoker")
    awareness = [e.text or "" for e in root.iter() if e.tag.endswith("}dpiAwareness")]
    aware = [e.text or "" for e in root.iter() if e.tag.endswith("}dpiAware")]
    if not awareness or awareness[0].split(",")[0].strip() != "PerMonitorV2":
        fail(f"dpiAwareness is {awareness}, not PerMonitorV2 first")
    if aware != ["true/pm"]:
        fail(f"dpiAware is {aware}, not true/pm")


def check_icon(found):
    groups = [v for (k, _), v in found.items() if k == RT_GROUP_ICON]
    if len(groups) != 1:
        fail(f"{len(groups)} icon groups (type 14) instead of one")
    group = groups[0]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if kind != 1 or count != 1:
        fail(f"the icon group holds {count} images of kind {kind}, not one icon")
    width, height, colours, _, planes, bits, size, ident = struct.unpack_from("<BBBBHHIH", group, 6)
    if (width, height, bits) != (64, 64, 8):
        fail(f"the icon is {width} x {height} at {bits} bits, not 64 x 64 with 256 colours")
    image = found.get((RT_ICON, ident))
    if image is None:
        fail(f"the icon group names image {ident}, which is not an icon resource (type 3)")
    if len(image) != size:
        fail("the icon image's size differs from its group entry")
    header, bw, bh, _, bbits = struct.unpack_from("<IiiHH", image, 0)
    if (header, bw, bh, bbits) != (40, 64, 128, 8):
        fail(f"the icon image is not a 64 x 64 8-bit bitmap: {(header, bw, bh, bbits)}")


def program_resources(pe):
    """The resources of a PE file as {(type, name): bytes}, like resources()."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        fail("the program has no resources")
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        kind_id = kind.id if kind.name is None else str(kind.name)
        for name in kind.directory.entries:
            name_id = name.id if name.name is None else str(name.name)
            for language in name.directory.entries:
                if (kind_id, name_id) in found:
                    fail(f"resource type {kind_id} name {name_id} appears twice")
                entry = language.data.struct
                found[(kind_id, name_id)] = pe.get_data(entry.OffsetToData, entry.Size)
    return found


def check_program(path, version, block):
    try:
        import pefile
    except ImportError:
        fail("pefile is missing: install Debian's python3-pefile")
    pe = pefile.PE(path)
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]:
        fail(f"{path} is not a 64-bit x86 program")
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        fail(f"{path} is not a GUI program: subsystem {pe.OPTIONAL_HEADER.Subsystem}")
    dlls = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    foreign = [dll for dll in dlls if dll.startswith(("qt", "libstdc++", "libgcc", "libwinpthread"))]
    if foreign:
        fail(f"{path} needs DLLs a Windows machine does not have: {foreign}")
    found = program_resources(pe)
    if found.get((RT_VERSION, 1)) != Path(block).read_bytes():
        fail(f"the version resource is not the block the build made ({block})")
    check_version(found[(RT_VERSION, 1)], version)
    if (RT_MANIFEST, 1) not in found:
        fail("no application manifest (type 24, id 1)")
    check_manifest(found[(RT_MANIFEST, 1)])
    check_icon(found)
    print(f"64-bit GUI program importing only {', '.join(dlls)}; "
          "version, manifest and icon resources: " + ", ".join(f"{k}/{n}" for k, n in sorted(found, key=str)))


def main():
    if sys.argv[1] == "--program":
        check_program(*sys.argv[2:5])
        return
    windres, cpp, rc, version = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "petlyanka.res"
        run = subprocess.run(
            [windres, f"--preprocessor={cpp}", "-i", rc, "-O", "res", "-o", str(out)],
            capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            fail(f"windres failed on {rc}:\n{run.stderr}")
        found = resources(out.read_bytes())
    if (RT_VERSION, 1) not in found:
        fail("no version resource (type 16, id 1)")
    check_version(found[(RT_VERSION, 1)], version)
    if (RT_MANIFEST, 1) not in found:
        fail("no application manifest (type 24, id 1)")
    check_manifest(found[(RT_MANIFEST, 1)])
    check_icon(found)
    print("version, manifest and icon resources: " +
          ", ".join(f"{k}/{n}" for k, n in sorted(found, key=str)))


if __name__ == "__main__":
    main()
