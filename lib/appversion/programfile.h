#pragma once

#include "moduleresource.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

// Finding a version block in a file on disk, as a person asking "which
// version is this program?" hands it over: a Windows program or library
// (PE, 32- or 64-bit), an ELF program carrying our note, or a bare block.
// Everything read from the file is checked against the file first, so any
// bytes at all may be given.

enum class TProgramFileKind { Block, Pe32, Pe64, Elf32, Elf64 };

// The file's headers or tables break their format: an offset or size points
// outside the file, a table is cut short, a magic number is unknown.
class EBadProgramFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TFoundVersion {
    TProgramFileKind Kind = TProgramFileKind::Block;
    // Part of the bytes given to FindVersionBlock; for a bare block, all of them.
    std::span<const std::uint8_t> Block;
};

// Tells the kind by content, never by name: a block starts with the root
// key VS_VERSION_INFO after its six-byte header, a PE file with "MZ" and a
// "PE\0\0" header where the MS-DOS header points, an ELF file with its
// magic; anything else is handed on as a block for the parser to judge.
// A PE file's version is resource type 16, id 1, in the first language the
// resource directory lists; an ELF file's is the "WinResource" note of
// type 16, id 1, found through the program headers or, in an object file,
// the section headers.
// Throws EResNotFound when the program carries no version, EBadProgramFile
// when it is damaged. The block itself is not parsed here.
TFoundVersion FindVersionBlock(std::span<const std::uint8_t> File);

const char *KindName(TProgramFileKind Kind);

// Walks one ELF note segment or section (Notes) for the resource note of
// the given type and id, and returns the resource bytes, or an empty span
// with a null data pointer when there is none. Align is the notes' padding
// (4, or 8 for segments aligned to 8); BigEndian says how the note headers
// are stored. Throws EBadProgramFile when a note runs past Notes.
std::span<const std::uint8_t> FindResourceNote(std::span<const std::uint8_t> Notes, std::size_t Align,
                                               bool BigEndian, std::uint16_t Type, std::uint16_t Id);
