#include "moduleresource.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32

#include <windows.h>

TModuleHandle ModuleOfAddress(const void *Address)
{
    HMODULE Module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(Address), &Module))
        throw EInvalidModule("no loaded module contains the given address");
    return Module;
}

TResourceStream::TResourceStream(TModuleHandle Module, std::uint16_t Id, std::uint16_t Type)
{
    HRSRC Info = FindResourceW(Module, MAKEINTRESOURCEW(Id), MAKEINTRESOURCEW(Type));
    if (!Info)
        throw EResNotFound("resource " + std::to_string(Id) + " of type " + std::to_string(Type) + " not found");
    HGLOBAL Data = LoadResource(Module, Info);
    const void *Bytes = Data ? LockResource(Data) : nullptr;
    if (!Bytes)
        throw EResNotFound("resource " + std::to_string(Id) + " of type " + std::to_string(Type) + " cannot be loaded");
    FBytes = {static_cast<const std::uint8_t *>(Bytes), SizeofResource(Module, Info)};
}

// Loaded resources belong to the module; there is nothing to give back.
TResourceStream::~TResourceStream() = default;

#else

#include <link.h>

namespace {

struct TSearch {
    std::uintptr_t Address;
    std::uint16_t Id;
    std::uint16_t Type;
    bool ModuleFound = false;
    std::span<const std::uint8_t> Found;
};

std::uint32_t Load32(const std::uint8_t *At)
{
    std::uint32_t Value;
    std::memcpy(&Value, At, sizeof Value);
    return Value;
}

// Walks the notes of one PT_NOTE segment. The segment is ours to read in
// full, but its content is still checked: a damaged module must not make
// us read past it.
void SearchNotes(const std::uint8_t *Segment, std::size_t Size, std::size_t Align, TSearch &S)
{
    const auto Pad = [Align](std::size_t N) { return (N + Align - 1) & ~(Align - 1); };
    for (std::size_t At = 0; Size - At >= 12;) {
        const std::size_t NameSize = Load32(Segment + At);
        const std::size_t DescSize = Load32(Segment + At + 4);
        const std::uint32_t Type = Load32(Segment + At + 8);
        const std::size_t Name = At + 12;
        if (NameSize > Size - Name || Pad(NameSize) > Size - Name)
            return;
        const std::size_t Desc = Name + Pad(NameSize);
        if (DescSize > Size - Desc)
            return;
        if (Type == S.Type && NameSize == sizeof ResourceNoteOwner
            && std::memcmp(Segment + Name, ResourceNoteOwner, NameSize) == 0 && DescSize >= 8
            && Load32(Segment + Desc) == S.Id) {
            S.Found = {Segment + Desc + 8, DescSize - 8};
            return;
        }
        if (Pad(DescSize) > Size - Desc)
            return;
        At = Desc + Pad(DescSize);
    }
}

int SearchModule(dl_phdr_info *Info, std::size_t, void *Data)
{
    auto &S = *static_cast<TSearch *>(Data);
    bool Contains = false;
    for (int I = 0; I < Info->dlpi_phnum && !Contains; ++I) {
        const ElfW(Phdr) &P = Info->dlpi_phdr[I];
        const std::uintptr_t Start = Info->dlpi_addr + P.p_vaddr;
        Contains = P.p_type == PT_LOAD && S.Address >= Start && S.Address - Start < P.p_memsz;
    }
    if (!Contains)
        return 0;
    S.ModuleFound = true;
    for (int I = 0; I < Info->dlpi_phnum && S.Found.data() == nullptr; ++I) {
        const ElfW(Phdr) &P = Info->dlpi_phdr[I];
        if (P.p_type == PT_NOTE)
            SearchNotes(reinterpret_cast<const std::uint8_t *>(Info->dlpi_addr + P.p_vaddr), P.p_memsz,
                        P.p_align == 8 ? 8 : 4, S);
    }
    return 1;
}

std::string Hex(std::uintptr_t Value)
{
    char Text[2 + 2 * sizeof Value + 1];
    std::snprintf(Text, sizeof Text, "0x%llx", static_cast<unsigned long long>(Value));
    return Text;
}

} // namespace

TModuleHandle ModuleOfAddress(const void *Address) { return Address; }

TResourceStream::TResourceStream(TModuleHandle Module, std::uint16_t Id, std::uint16_t Type)
{
    TSearch S{reinterpret_cast<std::uintptr_t>(Module), Id, Type, false, {}};
    dl_iterate_phdr(SearchModule, &S);
    if (!S.ModuleFound)
        throw EInvalidModule("no loaded module contains address " + Hex(S.Address));
    if (S.Found.data() == nullptr)
        throw EResNotFound("resource " + std::to_string(Id) + " of type " + std::to_string(Type)
                           + " not found in the module at " + Hex(S.Address));
    FBytes = S.Found;
}

// The bytes are part of the mapped module; nothing was opened.
TResourceStream::~TResourceStream() = default;

#endif
