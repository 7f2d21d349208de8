#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#ifdef _WIN32
struct HINSTANCE__;
using TModuleHandle = HINSTANCE__ *;
#else
// Any address inside a loaded module (executable or shared object) stands
// for that module; ThisModule() gives one.
using TModuleHandle = const void *;
#endif

// The module has no resource of the asked type and id.
class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The handle does not belong to any loaded module.
class EInvalidModule : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr std::uint16_t RtVersion = 16;

// On ELF platforms a resource travels as a note in an allocated section, so
// it is mapped with the module and nothing is read from disk. Owner
// "WinResource", note type = resource type, descriptor = id (uint32),
// language (uint32), then the resource bytes.
constexpr char ResourceNoteOwner[] = "WinResource";

TModuleHandle ModuleOfAddress(const void *Address);

// Static so that every module gets its own copy and with it an address of
// its own, even when several modules link this library.
[[maybe_unused]] static TModuleHandle ThisModule()
{
    static const char Marker = 0;
    return ModuleOfAddress(&Marker);
}

// A read view of one resource of a module, like a Windows resource stream.
// The bytes stay valid while the stream lives and the module stays loaded.
class TResourceStream {
public:
    // Throws EResNotFound, or EInvalidModule for a handle that is no module.
    TResourceStream(TModuleHandle Module, std::uint16_t Id, std::uint16_t Type);
    ~TResourceStream();
    TResourceStream(const TResourceStream &) = delete;
    TResourceStream &operator=(const TResourceStream &) = delete;

    std::span<const std::uint8_t> Bytes() const { return FBytes; }

private:
    std::span<const std::uint8_t> FBytes;
};
