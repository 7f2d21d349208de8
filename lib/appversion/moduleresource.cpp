/*
 * Finds a resource inside a loaded module and exposes its bytes in place, with one implementation
 * for Windows and one for ELF platforms. On Windows the system's resource functions do the lookup.
 * Elsewhere the constructor walks the loaded modules with dl_iterate_phdr; SearchModule picks the
 * one that contains the handle's address, searches its note segments and leaves the outcome in a
 * TSearch for the constructor to turn into a span or an exception.
 */
#include "moduleresource.h"

#include <cstdio>

#ifdef _WIN32

#include <windows.h>

TModuleHandle ModuleOfAddress(const void *Address)
{
    HMODULE Module = nullptr;
    // The first flag makes the call take an address instead of a module name; the second leaves
    // the reference count alone, so the handle needs no release and does not keep the module
    // loaded.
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

#include "programfile.h"

#include <bit>
#include <exception>
#include <link.h>

namespace {

struct TSearch {
    std::uintptr_t Address;
    std::uint16_t Id;
    std::uint16_t Type;
    bool ModuleFound = false;
    // Null data means nothing was found; a resource without bytes still has a non-null pointer.
    std::span<const std::uint8_t> Found;
    // A damaged note, kept to be thrown once the C library's walk is over:
    // an exception must not unwind through dl_iterate_phdr, which holds a lock.
    std::exception_ptr Fault;
};

int SearchModule(dl_phdr_info *Info, std::size_t, void *Data)
{
    auto &S = *static_cast<TSearch *>(Data);
    bool Contains = false;
    for (int I = 0; I < Info->dlpi_phnum && !Contains; ++I) {
        const ElfW(Phdr) &P = Info->dlpi_phdr[I];
        const std::uintptr_t Start = Info->dlpi_addr + P.p_vaddr;
        // Subtracting after the lower bound is checked avoids the overflow that Start + p_memsz
        // could bring.
        Contains = P.p_type == PT_LOAD && S.Address >= Start && S.Address - Start < P.p_memsz;
    }
    if (!Contains)
        return 0;
    S.ModuleFound = true;
    try {
        for (int I = 0; I < Info->dlpi_phnum && S.Found.data() == nullptr; ++I) {
            const ElfW(Phdr) &P = Info->dlpi_phdr[I];
            if (P.p_type == PT_NOTE)
                S.Found = FindResourceNote({reinterpret_cast<const std::uint8_t *>(Info->dlpi_addr + P.p_vaddr), P.p_memsz},
                                           P.p_align == 8 ? 8 : 4, std::endian::native == std::endian::big, S.Type, S.Id);
        }
    } catch (...) {
        S.Fault = std::current_exception();
    }
    // Nonzero ends the walk: no other module can hold the address.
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
    TSearch S{reinterpret_cast<std::uintptr_t>(Module), Id, Type, false, {}, nullptr};
    dl_iterate_phdr(SearchModule, &S);
    // Tested first, because a damaged note also leaves Found null and would otherwise be reported
    // as a missing resource.
    if (S.Fault)
        std::rethrow_exception(S.Fault);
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
